# Stub libraries of the program folder: for the shared routines' tests the relay board (whole and without its
# switch entry) and a loyalty plug-in (working and without its entry); for the equipment settings the relay board
# and the camera library (whole and without its entry); for the payment tests the card terminal, the
# payment service, a loyalty plug-in and the two fiscal libraries answering from a file beside them (and variants
# without an entry).
set(shared_stub_dir ${CMAKE_CURRENT_LIST_DIR}/stubs)
function(program_stub tests target source)
  add_library(${target} MODULE ${shared_stub_dir}/${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # dladdr: a stub finds the files beside it.
  target_compile_definitions(${target} PRIVATE _GNU_SOURCE ${ARGN})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(${target} PROPERTIES PREFIX "")
  string(TOUPPER ${target} macro)
  foreach(test ${tests})
    add_dependencies(${test} ${target})
    target_compile_definitions(${test} PRIVATE ${macro}="$<TARGET_FILE:${target}>")
  endforeach()
endfunction()
program_stub("tst_shared_libraries;tst_settings_equipment" stub_pwr8 pwr8_stub.c)
program_stub(tst_shared_libraries stub_pwr8_no_set pwr8_stub.c PWR8_WITHOUT_SET)
program_stub(tst_shared_libraries stub_loyalty loyalty_stub.c)
program_stub(tst_shared_libraries stub_loyalty_no_entry loyalty_stub.c LOYALTY_WITHOUT_ENTRY)
set(payment_stub_tests tst_payment_libraries tst_payment_loyalty tst_settings_fiscal)
program_stub("${payment_stub_tests}" stub_pos_terminal pos_terminal_stub.c)
program_stub("${payment_stub_tests}" stub_pos_terminal_no_payd pos_terminal_stub.c POS_TERMINAL_WITHOUT_PAYD)
program_stub("${payment_stub_tests}" stub_senim senim_stub.c)
program_stub("${payment_stub_tests}" stub_senim_login_only senim_stub.c SENIM_LOGIN_ONLY)
program_stub("${payment_stub_tests}" stub_loyalty_file loyalty_file_stub.c)
program_stub(tst_settings_equipment stub_client_photo client_photo_stub.c)
program_stub(tst_settings_equipment stub_client_photo_no_entry client_photo_stub.c CLIENT_PHOTO_WITHOUT_ENTRY)
set(web_kassa_stub_tests tst_payment_web_kassa tst_payment_fiscal_library_payment tst_settings_fiscal)
program_stub("${web_kassa_stub_tests}" stub_web_kassa web_kassa_stub.c)
program_stub("${web_kassa_stub_tests}" stub_web_kassa_no_z58 web_kassa_stub.c WEB_KASSA_WITHOUT_Z58)
program_stub("${web_kassa_stub_tests}" stub_web_kassa_no_check web_kassa_stub.c WEB_KASSA_WITHOUT_CHECK)
set(print_driver_stub_tests tst_payment_print_driver tst_payment_fiscal_library_payment tst_settings_fiscal)
program_stub("${print_driver_stub_tests}" stub_print_driver print_driver_stub.c)
program_stub("${print_driver_stub_tests}" stub_print_driver_no_operation print_driver_stub.c
             PRINT_DRIVER_WITHOUT_OPERATION)
