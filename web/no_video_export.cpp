// The page is built without FFmpeg, so the replay list's "save as video" says why it cannot, as any failed
// export does.
#include "video/video_export.h"

bool exportVideo(const ReplayFile&, const VideoRequest&, VideoResult&, std::string& error,
                 const std::function<bool(double)>&) {
    error = "saving a video is not in the browser build";
    return false;
}
