/* Loaded into the game with LD_PRELOAD by startup_bench.sh: at the first frame handed to SDL it writes the
   time since KELVO_EXEC_NS (CLOCK_MONOTONIC nanoseconds, taken just before exec) to KELVO_FIRST_FRAME_FILE
   and ends the process. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void firstFrame(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = getenv("KELVO_EXEC_NS");
    const char* path = getenv("KELVO_FIRST_FRAME_FILE");
    if (start && path) {
        const long long elapsed = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(start);
        FILE* file = fopen(path, "w");
        if (file) {
            fprintf(file, "%.1f\n", elapsed / 1e6);
            fclose(file);
        }
    }
    _exit(0);
}

int SDL_UpdateWindowSurface(void* window) {
    int (*real)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = real(window);
    firstFrame();
    return result;
}

void SDL_RenderPresent(void* renderer) {
    void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    firstFrame();
}
