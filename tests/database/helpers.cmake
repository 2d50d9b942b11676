# A workstation process that is killed in the middle of a large transaction.
add_executable(database_crash_child ${CMAKE_CURRENT_LIST_DIR}/crash_child.cpp)
target_link_libraries(database_crash_child PRIVATE kumbrex_test_support)
