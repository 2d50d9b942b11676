# A workstation process that runs one maintenance operation which ends the program.
add_executable(settings_maintenance_child ${CMAKE_CURRENT_LIST_DIR}/maintenance_child.cpp)
target_link_libraries(settings_maintenance_child PRIVATE kumbrex_test_support)
