#include "fighters/controls.h"

#include "fighters/player.h"
#include "platform/pixel_console.h"

namespace {
// A change key acts once per press: 1 or 2 on the frame it goes down, 3 while any change key stays down.
int weaponChangeEdge(int previous, bool upDown, bool downDown) {
    if (upDown) return previous == 0 ? 1 : 3;
    if (downDown) return previous == 0 ? 2 : 3;
    return 0;
}
}  // namespace

void readControls(Player& player, const Controls& controls) {
    ControlState& c = player.control;
    c.vertical = platform::keyDown(controls.jump) ? 1 : 0;
    c.direction = 0;
    if (platform::keyDown(controls.left)) c.direction = -1;
    if (platform::keyDown(controls.right)) c.direction = +1;
    c.weaponChange = weaponChangeEdge(c.weaponChange, platform::keyDown(controls.weaponUp),
                                      platform::keyDown(controls.weaponDown));
    c.firing = platform::keyDown(controls.fire) ? 1 : 0;
}
