# A workstation process that runs one maintenance operation which ends the program.
add_executable(settings_maintenance_child ${CMAKE_CURRENT_LIST_DIR}/maintenance_child.cpp)
target_link_libraries(settings_maintenance_child PRIVATE kumbrex_test_support)

# The report designer's stub library, loaded as "ReportsEditor.so" from the test's program folder.
add_library(stub_reports_editor MODULE ${CMAKE_CURRENT_LIST_DIR}/stubs/reports_editor_stub.c)
target_include_directories(stub_reports_editor PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(stub_reports_editor PROPERTIES PREFIX "")
add_dependencies(tst_settings_tools stub_reports_editor)
target_compile_definitions(tst_settings_tools PRIVATE STUB_REPORTS_EDITOR="$<TARGET_FILE:stub_reports_editor>")
