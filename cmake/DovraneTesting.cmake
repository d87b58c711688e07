# dovrane_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable per area, registered test by test with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)
function(dovrane_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "DOVRANE_DATA_DIR=${CMAKE_BINARY_DIR}/bin;DOVRANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
