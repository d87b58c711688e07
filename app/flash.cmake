# `dovrane flash`, the engine's command: included by app/CMakeLists.txt.
add_library(dovrane_app_flash STATIC ${CMAKE_CURRENT_LIST_DIR}/flash_command.cpp)
target_include_directories(dovrane_app_flash PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dovrane_app_flash PUBLIC dovrane_standalone_fluid PRIVATE nlohmann_json::nlohmann_json)
if(TARGET CLI11::CLI11)
  target_link_libraries(dovrane_app_flash PRIVATE CLI11::CLI11)
endif()
