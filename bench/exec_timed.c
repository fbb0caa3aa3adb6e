/* exec_timed PROGRAM ARGS...: puts CLOCK_MONOTONIC nanoseconds in KELVO_EXEC_NS and execs the program. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    snprintf(text, sizeof text, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    setenv("KELVO_EXEC_NS", text, 1);
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
