/* A relay board of eight channels kept in memory. Port 3 opens, port 5 fails with an error code, others do not
   open; only 38400 baud with flags 0 is accepted. Channel 200 answers an error. */
#include "platform/pwr8.h"

static int channels[256];

int openPortN(int port, int baud_rate, int flags)
{
    if (port == 5)
        return -5;
    return port == 3 && baud_rate == PWR8_BAUD_RATE && flags == 0;
}

int getPWRStateN(unsigned char channel)
{
    return channel == 200 ? -2 : channels[channel];
}

#ifndef PWR8_WITHOUT_SET
int setPWRStateN(unsigned char channel, int state)
{
    if (channel == 200)
        return -2;
    channels[channel] = state;
    return 1;
}
#endif
