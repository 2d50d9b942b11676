/* The power-relay library "pwr8.so" in the program folder: the relay board of timed tables on a COM port. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define PWR8_LIBRARY_NAME "pwr8.dll"
#define PWR8_BAUD_RATE 38400

/* Every entry answers a negative number for an error of the library (its error code). */

/* Opens COM port number port at baud_rate; flags is 0. 1 when the port is open, 0 when it could not be opened. */
typedef int pwr8_open_port_t(int port, int baud_rate, int flags);
/* The state of a relay channel: 1 on, 0 off. */
typedef int pwr8_get_state_t(unsigned char channel);
/* Switches a relay channel on (state 1) or off (state 0). 1 when done, 0 when not. */
typedef int pwr8_set_state_t(unsigned char channel, int state);

pwr8_open_port_t openPortN;
pwr8_get_state_t getPWRStateN;
pwr8_set_state_t setPWRStateN;

#ifdef __cplusplus
}
#endif
