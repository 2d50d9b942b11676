# A second process that reads and writes settings, since QSettings caches within one process.
add_executable(registry_tool ${CMAKE_CURRENT_LIST_DIR}/registry_tool.cpp)
target_link_libraries(registry_tool PRIVATE kumbrex_core)
