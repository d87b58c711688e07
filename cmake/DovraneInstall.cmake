# What `cmake --install build --prefix P` lays out, and the Debian package made from it:
#   P/bin/dovrane                                   the command-line tool
#   P/lib/dovrane/libtarvik.so                      the extension library the tool places
#   P/share/dovrane/data/{thermo,extension}/        the databank and the extension's definition
#   P/include/dovrane/*.hpp                         the public headers
#   P/<libdir>/libdovrane.so.1.0, libdovrane.a      the engine library, shared and static
#   P/<libdir>/cmake/dovrane/                       find_package(dovrane): dovrane::engine(_static)
#   P/<libdir>/pkgconfig/dovrane.pc                 pkg-config --cflags --libs dovrane
#   P/share/man/man1/dovrane*.1                     man pages, made from the commands' --help
#   P/share/bash-completion/completions/dovrane     bash completion
#   P/lib/python3/dist-packages/dovrane/            the Python module (python/CMakeLists.txt)
# The programs and libraries find the data files relative to themselves
# (engine/database/data_root.hpp), so the tree works wherever it is installed or unpacked.
include(CMakePackageConfigHelpers)

set(DOVRANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dovrane)
set(DOVRANE_EXTENSION_DIR lib/dovrane)  # fixed: the host looks in <bin>/../lib/dovrane

# dovrane-serve holds the web view; `dovrane serve` hands over to it beside the tool.
install(TARGETS dovrane dovrane-serve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(TARGETS dovrane_extension LIBRARY DESTINATION ${DOVRANE_EXTENSION_DIR} COMPONENT tool)
# The build copies every data file into bin/data (data/CMakeLists.txt); that copy is the set.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dovrane/data COMPONENT data)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/dovrane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
        FILES_MATCHING PATTERN "*.hpp")
install(TARGETS dovrane_shared EXPORT dovraneSharedTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT dev)
install(TARGETS dovrane_static EXPORT dovraneStaticTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT dovraneSharedTargets NAMESPACE dovrane:: DESTINATION ${DOVRANE_CMAKE_DIR} COMPONENT dev)
install(EXPORT dovraneStaticTargets NAMESPACE dovrane:: DESTINATION ${DOVRANE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/dovraneConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/dovraneConfig.cmake INSTALL_DESTINATION ${DOVRANE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/dovraneConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/dovraneConfig.cmake ${CMAKE_BINARY_DIR}/cmake/dovraneConfigVersion.cmake
        DESTINATION ${DOVRANE_CMAKE_DIR} COMPONENT dev)

file(RELATIVE_PATH DOVRANE_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DOVRANE_PC_TO_PREFIX "${DOVRANE_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/dovrane.pc.in ${CMAKE_BINARY_DIR}/cmake/dovrane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/cmake/dovrane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# Man pages and bash completion, made from the built tool's own help after every build of
# it, so they list exactly the commands and options the program has.
set(DOVRANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(DOVRANE_COMPLETION_FILE ${CMAKE_BINARY_DIR}/completion/dovrane)
add_custom_command(OUTPUT ${DOVRANE_MAN_DIR}/dovrane.1 ${DOVRANE_COMPLETION_FILE}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:dovrane> -DMAN_DIR=${DOVRANE_MAN_DIR}
          -DCOMPLETION=${DOVRANE_COMPLETION_FILE} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_SOURCE_DIR}/cmake/GenerateCommandDocs.cmake
  DEPENDS dovrane ${CMAKE_SOURCE_DIR}/cmake/GenerateCommandDocs.cmake
  COMMENT "Writing the man pages and the bash completion from dovrane's --help"
  VERBATIM)
add_custom_target(dovrane_command_docs ALL DEPENDS ${DOVRANE_MAN_DIR}/dovrane.1 ${DOVRANE_COMPLETION_FILE})
install(DIRECTORY ${DOVRANE_MAN_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool
        FILES_MATCHING PATTERN "*.1")
install(FILES ${DOVRANE_COMPLETION_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        COMPONENT tool)

# cpack -G DEB (in the build folder): one package with everything above, for /usr.
set(CPACK_PACKAGE_NAME dovrane)
set(CPACK_PACKAGE_VENDOR "Dovrane")
set(CPACK_PACKAGE_CONTACT "Dovrane developers <dovrane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Phase diagrams and phase equilibria: engine library, Python module and tool")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' run-time dependencies come from dpkg-shlibdeps; the module needs Python.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= 3.11), python3-numpy")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-matplotlib, libfmt-dev")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Thermodynamic engine (activity models, cubic equations of state, UNIFAC) with a databank,\nthe dovrane command-line tool and its extension, the C++ library with CMake and pkg-config\nfiles, and the Python module dovrane.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
