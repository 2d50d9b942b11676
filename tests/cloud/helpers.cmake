# The cloud tests start the back-office emulator, so it is built with the test support.
if(TARGET kumbrex_backoffice)
  add_dependencies(kumbrex_test_support kumbrex_backoffice)
endif()
