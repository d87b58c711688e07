# Configures the source tree with one dependency made unfindable and checks that the
# configure step fails and names the Debian package. MISSING is a CMake package name, or
# pkgconfig-MODULE for a pkg-config module (hidden by an empty pkg-config search path),
# or npm-chart.js for the web view's charting library (its file pointed elsewhere; the
# message names the npm package instead).
file(REMOVE_RECURSE ${SCRATCH})
set(hide -DCMAKE_DISABLE_FIND_PACKAGE_${MISSING}=ON)
set(environment)
set(expected "install the Debian package ${PACKAGE}")
if(MISSING MATCHES "^pkgconfig-")
  set(hide)
  set(environment ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${SCRATCH}/no-modules PKG_CONFIG_PATH=)
elseif(MISSING STREQUAL "npm-chart.js")
  set(hide -DDOVRANE_CHARTJS=${SCRATCH}/no-such/chart.umd.js)
  set(expected "install the npm package ${PACKAGE}")
endif()
execute_process(COMMAND ${environment} ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} ${hide}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
if(result EQUAL 0)
  message(FATAL_ERROR "configuring without ${MISSING} succeeded")
endif()
string(REPLACE "\n" " " said "${err}")
string(REGEX REPLACE " +" " " said "${said}")
if(NOT said MATCHES "${expected}")
  message(FATAL_ERROR "configuring without ${MISSING} failed without naming ${PACKAGE}:\n${err}")
endif()
