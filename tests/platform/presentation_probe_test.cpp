/*
 * Checks how the program names the display it runs on and when the way of presenting is settled by
 * the environment alone. The identity is a line built from the driver, the display names, their
 * sockets and the OpenGL choice; it must stay the same for the same server and change for a new
 * one. The tests steer it through scoped environment variables, which return to their former value
 * at the end of their block, so declaration order and braces decide what each check sees.
 */
#include "platform/presentation_probe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/scoped_variable.h"

namespace {

// The part after the dot is the screen and does not belong to the socket name, so ":12.1" gives
// X12. A host name, even localhost, means a network connection with no such socket. The display
// number must be short and all digits, so a name cannot lead the path out of the socket folder.
TEST(DisplayIdentity, ALocalXDisplayIsKnownByItsSocket) {
    struct Case {
        const char* display;
        const char* socket;
    };
    const Case cases[] = {
        {":0", "/tmp/.X11-unix/X0"},  {":12.1", "/tmp/.X11-unix/X12"}, {"unix:3", "/tmp/.X11-unix/X3"},
        {"otherhost:0", ""},          {"localhost:10.0", ""},           {":", ""},
        {":1/../../etc/passwd", ""}, {"", ""},                           {":1234567", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::localXSocket(c.display), c.socket) << c.display;
}

TEST(DisplayIdentity, NamesTheDriverTheDisplaysAndTheOpenGlChoice) {
    // Cleared first because the session running the tests may have these set, and each of them
    // would change the expected line.
    const EnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
    const EnvironmentVariable software("LIBGL_ALWAYS_SOFTWARE", nullptr);
    const EnvironmentVariable driver("SDL_VIDEODRIVER", nullptr);
    {
        const EnvironmentVariable x("DISPLAY", "farhost:0");
        // A remote display has no local socket, so the line ends with the name.
        EXPECT_EQ(platform::displayIdentity(), "driver default x11 farhost:0");
        const EnvironmentVariable gl("LIBGL_ALWAYS_SOFTWARE", "1");
        const EnvironmentVariable chosen("SDL_VIDEODRIVER", "x11");
        EXPECT_EQ(platform::displayIdentity(), "driver x11 x11 farhost:0 LIBGL_ALWAYS_SOFTWARE=1");
    }
    {
        const EnvironmentVariable x("DISPLAY", nullptr);
        EXPECT_EQ(platform::displayIdentity(), "");
        // No socket exists in this folder, so the identity falls back on the display's name alone.
        const EnvironmentVariable runtime("XDG_RUNTIME_DIR", "/nowhere");
        const EnvironmentVariable named("WAYLAND_DISPLAY", "wayland-1");
        EXPECT_EQ(platform::displayIdentity(), "driver default wayland wayland-1");
    }
    // A name that could break the cache file's lines is never kept there.
    const EnvironmentVariable x("DISPLAY", "farhost:0\nrenderer driver default x11 :0");
    // The whole identity becomes empty, the same answer as with no display at all, rather than a
    // shortened name.
    EXPECT_EQ(platform::displayIdentity(), "");
}

// A listening socket at path, as a display server makes one; false when it could not.
bool makeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct is zeroed and the last byte left alone, so the path stays terminated even when
    // strncpy fills the rest.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

TEST(DisplayIdentity, AServerStartedAgainIsAnotherDisplay) {
    const ScratchDir dir;
    const EnvironmentVariable x("DISPLAY", nullptr);
    const EnvironmentVariable driver("SDL_VIDEODRIVER", nullptr);
    // The Wayland name is relative to XDG_RUNTIME_DIR, so the variable needs the scratch folder
    // itself, taken here from the path of a file in it.
    const std::string folder = std::filesystem::path(dir.file("wayland-9")).parent_path().string();
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR", folder.c_str());
    const EnvironmentVariable named("WAYLAND_DISPLAY", "wayland-9");
    ASSERT_TRUE(makeSocket(dir.file("wayland-9")));
    const std::string first = platform::displayIdentity();
    // Only the start is compared, since what follows the path describes this very socket and
    // differs from run to run.
    EXPECT_TRUE(first.starts_with("driver default wayland wayland-9 socket " + dir.file("wayland-9"))) << first;
    EXPECT_EQ(platform::displayIdentity(), first);
    std::filesystem::remove(dir.file("wayland-9"));
    ASSERT_TRUE(makeSocket(dir.file("wayland-9")));
    // Name and path are the same as before, so the difference can only come from the new socket
    // file.
    EXPECT_NE(platform::displayIdentity(), first);
}

TEST(DisplayIdentity, TheEnvironmentSettlesTestsAndForcedChoicesWithoutAQuestion) {
    // A real driver is named because a dummy one inherited from the test run would settle the
    // answer by itself, as the last check shows.
    const EnvironmentVariable driver("SDL_VIDEODRIVER", "x11");
    {
        const EnvironmentVariable forced("KELVO_PRESENTATION", "renderer");
        EXPECT_EQ(platform::settledPresentation(), platform::Presentation::renderer);
    }
    {
        const EnvironmentVariable forced("KELVO_PRESENTATION", "surface");
        EXPECT_EQ(platform::settledPresentation(), platform::Presentation::surface);
    }
    const EnvironmentVariable forced("KELVO_PRESENTATION", nullptr);
    // No value means the environment does not decide and the question stays open for the caller.
    EXPECT_EQ(platform::settledPresentation(), std::nullopt);
    const EnvironmentVariable dummy("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(platform::settledPresentation(), platform::Presentation::surface);
}

}  // namespace
