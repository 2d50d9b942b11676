/* The simulated relay board "pwr8.so" of the program folder: eight channels (0 to 7) on COM ports 1 to 8, kept
   in memory. Every call and its answer is appended to KUMBREX/devices/pwr8.log of the user's data folder, so that
   one can see which table's power went on or off. */
#include "platform/pwr8.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static int channels[8];
static int open_port;

static void log_call(const char *call, int answer)
{
    char folder[4096];
    const char *data = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    if (data && *data)
        snprintf(folder, sizeof folder, "%s/KUMBREX/devices", data);
    else if (home && *home)
        snprintf(folder, sizeof folder, "%s/.local/share/KUMBREX/devices", home);
    else
        return;
    mkdir(folder, 0700);
    char path[4200];
    snprintf(path, sizeof path, "%s/pwr8.log", folder);
    FILE *file = fopen(path, "a");
    if (!file)
        return;
    char stamp[32];
    const time_t now = time(NULL);
    strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", localtime(&now));
    fprintf(file, "%s port %d %s -> %d; on:", stamp, open_port, call, answer);
    for (int channel = 0; channel < 8; ++channel)
        if (channels[channel])
            fprintf(file, " %d", channel);
    fprintf(file, "\n");
    fclose(file);
}

int openPortN(int port, int baud_rate, int flags)
{
    const int answer = port >= 1 && port <= 8 && baud_rate == PWR8_BAUD_RATE && flags == 0;
    if (answer)
        open_port = port;
    char call[64];
    snprintf(call, sizeof call, "openPortN(%d)", port);
    log_call(call, answer);
    return answer;
}

int getPWRStateN(unsigned char channel)
{
    const int answer = !open_port ? 0 : channel < 8 ? channels[channel] : -2;
    char call[64];
    snprintf(call, sizeof call, "getPWRStateN(%u)", channel);
    log_call(call, answer);
    return answer;
}

int setPWRStateN(unsigned char channel, int state)
{
    int answer = 0;
    if (channel >= 8)
        answer = -2;
    else if (open_port) {
        channels[channel] = state ? 1 : 0;
        answer = 1;
    }
    char call[64];
    snprintf(call, sizeof call, "setPWRStateN(%u, %d)", channel, state);
    log_call(call, answer);
    return answer;
}
