# The relay board the timed tables switch.
program_stub(tst_venue_hall_game stub_pwr8_game pwr8_stub.c)
