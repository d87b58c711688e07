# Every library and tool the build needs, looked for once, before any target is made.
# Each is required: a missing one stops the configure step and names the Debian package
# that provides it (scripts/install-dependencies.sh installs all of them). Nothing is
# built without one of its parts, so every machine builds the same commands and the
# same test suites.

function(dovrane_missing what package)
  message(FATAL_ERROR "${what} was not found: install the Debian package ${package} "
                      "(scripts/install-dependencies.sh installs every package the build needs)")
endfunction()

# find_package(NAME ...) that names the Debian package when it fails.
macro(dovrane_require_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    dovrane_missing("The CMake package ${name}" ${package})
  endif()
endmacro()

# A pkg-config module as the imported target PkgConfig::PREFIX, visible to every folder.
macro(dovrane_require_module prefix module package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    dovrane_missing("The pkg-config module ${module}" ${package})
  endif()
endmacro()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  dovrane_missing("pkg-config" pkg-config)
endif()
find_package(Threads REQUIRED)  # the C library's own

dovrane_require_package(nlohmann_json nlohmann-json3-dev 3)
dovrane_require_package(fmt libfmt-dev)
dovrane_require_package(CLI11 libcli11-dev)
dovrane_require_package(Eigen3 libeigen3-dev 3.3 NO_MODULE)
dovrane_require_module(CAIRO cairo libcairo2-dev)
dovrane_require_module(CAIRO_PDF cairo-pdf libcairo2-dev)
dovrane_require_module(CAIRO_SVG cairo-svg libcairo2-dev)
dovrane_require_module(FREETYPE freetype2 libfreetype-dev)
dovrane_require_module(ZLIB zlib zlib1g-dev)
dovrane_require_module(FONTCONFIG fontconfig libfontconfig-dev)
# The render tests draw our SVG and PDF as viewers do (librsvg, whose text goes through
# pango, and poppler).
dovrane_require_module(RSVG librsvg-2.0 librsvg2-dev)
dovrane_require_module(PANGOCAIRO pangocairo libpango1.0-dev)
dovrane_require_module(POPPLER poppler-glib libpoppler-glib-dev)
dovrane_require_module(HTTPLIB cpp-httplib libcpp-httplib-dev)

# The web view's live plot is drawn by Chart.js (npm package "chart.js", MIT licence),
# built into the program like the page itself, so the view needs no network at run time.
# scripts/install-dependencies.sh installs it from web/package-lock.json (npm ci in web/).
set(DOVRANE_CHARTJS ${CMAKE_SOURCE_DIR}/web/node_modules/chart.js/dist/chart.umd.js
    CACHE FILEPATH "The bundled Chart.js of the web view (chart.umd.js)")
if(NOT EXISTS ${DOVRANE_CHARTJS})
  message(FATAL_ERROR "The web view's charting library was not found (${DOVRANE_CHARTJS}): install the npm package "
                      "chart.js with `npm ci` in web/ (scripts/install-dependencies.sh does)")
endif()

dovrane_require_package(GTest libgtest-dev)
if(NOT TARGET GTest::gmock)
  dovrane_missing("GoogleMock (GTest::gmock)" libgmock-dev)
endif()
if(DOVRANE_BENCHMARKS)
  dovrane_require_package(benchmark libbenchmark-dev)
endif()

# The report and locale tests run under a German locale generated into the build tree
# from the locale sources of the C library.
find_program(DOVRANE_LOCALEDEF localedef)
if(NOT DOVRANE_LOCALEDEF)
  dovrane_missing("localedef" libc-bin)
endif()
set(DOVRANE_LOCALE_SOURCES /usr/share/i18n/locales)
if(NOT EXISTS ${DOVRANE_LOCALE_SOURCES}/de_DE)
  dovrane_missing("The locale source ${DOVRANE_LOCALE_SOURCES}/de_DE" locales)
endif()

# The Python module: Debian's python3 (not another interpreter first on PATH), its headers,
# NumPy, pybind11, and pytest for the module's tests.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the module is built for")
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module)
if(NOT Python3_Interpreter_FOUND)
  dovrane_missing("The Python 3 interpreter" python3)
endif()
if(NOT Python3_Development.Module_FOUND)
  dovrane_missing("The Python 3 headers (Python3 Development.Module)" python3-dev)
endif()
find_package(Python3 QUIET COMPONENTS NumPy)
if(NOT Python3_NumPy_FOUND)
  dovrane_missing("NumPy for ${Python3_EXECUTABLE}" python3-numpy)
endif()
dovrane_require_package(pybind11 pybind11-dev CONFIG)
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pytest"
                RESULT_VARIABLE DOVRANE_PYTEST_MISSING OUTPUT_QUIET ERROR_QUIET)
if(DOVRANE_PYTEST_MISSING)
  dovrane_missing("pytest for ${Python3_EXECUTABLE}" python3-pytest)
endif()
