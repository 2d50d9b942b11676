# A till that saves orders into the shift of a shared server database, beside another one.
add_executable(orders_store_child ${CMAKE_CURRENT_LIST_DIR}/store_child.cpp)
target_link_libraries(orders_store_child PRIVATE kumbrex_test_support)
