/*
 * Finds out whether frames should go through the window surface or a renderer. settledPresentation
 * answers from the build and the environment alone, while askDisplay forks a child that tries
 * OpenGL and sends one byte back through a pipe. displayIdentity describes the display and its
 * driver settings in one line, with the state of local server sockets, so that a changed setup
 * gives a different line. The functions keep no state between calls.
 */
#include "platform/presentation_probe.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr int probeMilliseconds = 5000;
constexpr std::size_t longestIdentity = 400;

// Variables that change which OpenGL driver a program gets on the same display.
constexpr const char* openGlVariables[] = {"LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
                                           "__GLX_VENDOR_LIBRARY_NAME", "DRI_PRIME", "__NV_PRIME_RENDER_OFFLOAD"};

// Each failure on the way, from the window to the missing renderer name, counts as software, so
// only a named renderer that matches none of the words below gives false.
bool softwareRasteriser() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return true;
    bool software = true;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned rendererName = 0x1F01;  // GL_RENDERER
        // The context just created is current on this thread, which glGetString needs; fetching it
        // through SDL avoids linking an OpenGL library here.
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const char* name = getString ? reinterpret_cast<const char*>(getString(rendererName)) : nullptr;
        software = !name || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                   std::strstr(name, "Software") || std::strstr(name, "swrast");
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return software;
}

// The socket file as it is now: a server started again makes a new one.
std::string socketIdentity(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return "";
    // An inode number can be used again once a socket is deleted, so the modification time is
    // added to tell the new one apart.
    return " socket " + path + " " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

std::string waylandSocket(const char* display) {
    if (display[0] == '/') return display;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative name such as "wayland-0" lies in the runtime folder: "/run/user/1000/wayland-0".
    // Without an absolute folder the path is empty, and socketIdentity then adds nothing.
    return runtime && runtime[0] == '/' ? std::string(runtime) + "/" + display : "";
}

bool printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

std::optional<Presentation> settledPresentation() {
#ifdef __EMSCRIPTEN__
    return Presentation::surface;  // the page draws into a 2-D canvas and has no process to ask with
#else
    // The explicit choice comes before the driver check, so it wins even with the dummy driver;
    // other values of it are ignored.
    const char* forced = std::getenv("KELVO_PRESENTATION");
    if (forced && std::strcmp(forced, "surface") == 0) return Presentation::surface;
    if (forced && std::strcmp(forced, "renderer") == 0) return Presentation::renderer;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return Presentation::surface;
    return std::nullopt;
#endif
}

std::string localXSocket(std::string_view display) {
    // Four characters go, not five, so that the colon stays: "unix:2" becomes ":2" and passes the
    // next test.
    if (display.starts_with("unix:")) display.remove_prefix(4);
    if (!display.starts_with(":")) return "";
    display.remove_prefix(1);
    // The screen after the dot does not change the socket: ":1.0" gives "1" and so
    // "/tmp/.X11-unix/X1".
    const std::string_view number = display.substr(0, display.find('.'));
    if (number.empty() || number.size() > 6 || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
    return "/tmp/.X11-unix/X" + std::string(number);
}

std::string displayIdentity() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && x[0]) && !(wayland && wayland[0])) return "";
    std::string identity = std::string("driver ") + (driver && driver[0] ? driver : "default");
    if (x && x[0]) identity += std::string(" x11 ") + x + socketIdentity(localXSocket(x));
    if (wayland && wayland[0]) identity += std::string(" wayland ") + wayland + socketIdentity(waylandSocket(wayland));
    for (const char* name : openGlVariables) {
        if (const char* value = std::getenv(name)) identity += std::string(" ") + name + "=" + value;
    }
    // A line that is too long is dropped whole, since cutting it could make two different setups
    // look alike.
    return identity.size() <= longestIdentity && printable(identity) ? identity : "";
}

// The child starts a video layer of its own, asks, answers with one byte and ends without any teardown.
std::optional<Presentation> askDisplay() {
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        // Set before the attempt, so a video layer that fails to start is answered as surface.
        char answer = '1';
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && !softwareRasteriser()) answer = '0';
        (void)!write(channel[1], &answer, 1);
        // _exit skips the exit handlers and buffered output that the child inherited from the
        // parent.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies without answering ends the pipe, and
    // the wait stops at once instead of running to the timeout.
    close(channel[1]);
    pollfd waiting{channel[0], POLLIN, 0};
    char answer = 0;
    if (poll(&waiting, 1, probeMilliseconds) != 1 || read(channel[0], &answer, 1) != 1) {
        answer = 0;
        kill(child, SIGKILL);
    }
    close(channel[0]);
    // Reaps the child on both paths, so that it does not stay behind as a zombie.
    waitpid(child, nullptr, 0);
    if (answer == '0') return Presentation::renderer;
    if (answer == '1') return Presentation::surface;
    return std::nullopt;
}

}  // namespace platform
