#pragma once

namespace platform {

// Whether frames should go through the window surface rather than a renderer: yes when the only OpenGL is a
// software rasteriser (a virtual machine, a remote desktop, a virtual X server), where the renderer costs
// many times more. KELVO_PRESENTATION=surface or =renderer forces either. Asked before the video layer
// starts, in a child process, so that the OpenGL libraries it loads never weigh on the game.
bool presentThroughSurface();

}  // namespace platform
