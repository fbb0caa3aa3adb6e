#pragma once

#include <functional>
#include <string>

#include "replay/replay_file.h"

struct VideoRequest {
    std::string path;   // the WebM file to write; made under a temporary name beside it, renamed at the end
    int scale = 1;      // 1 to 4: the view's pixels enlarged
    double from = 0.0;  // seconds of recorded play
    double to = -1.0;   // below 0: to the end
    int view = -1;      // the human whose view is shown (from 0); -1: the view the match showed
};

struct VideoResult {
    int frames = 0;
    double seconds = 0.0;  // of recorded play
    int width = 0;
    int height = 0;
};

// Renders a playable replay to a WebM video: VP9 pictures of the chosen view at the match's frame rate, and
// Opus sound mixed as the game mixes it for that view's listener, with the music. `progress` is told the
// part done (0 to 1) every few frames and stops the export by returning false. The match is set up and
// torn down here; the display and the player's settings are left as they were. False with the reason in error when it cannot be written or
// was stopped, and then no file is left.
bool exportVideo(const ReplayFile& replay, const VideoRequest& request, VideoResult& result, std::string& error,
                 const std::function<bool(double)>& progress = {});

// Checks a request against the replay: the scale, the times and the view; empty when it can be rendered.
std::string videoRequestProblem(const ReplayFile& replay, const VideoRequest& request);
