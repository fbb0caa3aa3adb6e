#include "platform/presentation_probe.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

// The page has no process to fork and draws into a 2-D canvas: always the window surface there.
#ifndef __EMSCRIPTEN__
namespace {

constexpr int probeMilliseconds = 5000;

bool softwareRasteriser() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return true;
    bool software = true;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned rendererName = 0x1F01;  // GL_RENDERER
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const char* name = getString ? reinterpret_cast<const char*>(getString(rendererName)) : nullptr;
        software = !name || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                   std::strstr(name, "Software") || std::strstr(name, "swrast");
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return software;
}

// The child starts a video layer of its own, asks, answers with one byte and ends without any teardown.
bool softwareRasteriserInChild() {
    int channel[2];
    if (pipe(channel) != 0) return true;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return true;
    }
    if (child == 0) {
        close(channel[0]);
        char answer = '1';
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && !softwareRasteriser()) answer = '0';
        (void)!write(channel[1], &answer, 1);
        _exit(0);
    }
    close(channel[1]);
    pollfd waiting{channel[0], POLLIN, 0};
    char answer = '1';
    if (poll(&waiting, 1, probeMilliseconds) != 1 || read(channel[0], &answer, 1) != 1) {
        answer = '1';
        kill(child, SIGKILL);
    }
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return answer != '0';
}

}  // namespace
#endif

bool presentThroughSurface() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    const char* forced = std::getenv("KELVO_PRESENTATION");
    if (forced && std::strcmp(forced, "surface") == 0) return true;
    if (forced && std::strcmp(forced, "renderer") == 0) return false;
    // The dummy driver of tests and tools has no OpenGL at all.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return true;
    return softwareRasteriserInChild();
#endif
}

}  // namespace platform
