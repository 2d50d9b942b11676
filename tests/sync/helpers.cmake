# A workstation process that is killed in the middle of its first structure series.
add_executable(sync_structure_child ${CMAKE_CURRENT_LIST_DIR}/structure_child.cpp)
target_link_libraries(sync_structure_child PRIVATE kumbrex_test_support)
