// The video module's entry: the table through which the game reaches FFmpeg's libraries.
#include <memory>

#include "video/codecs/sound_decoder.h"
#include "video/codecs/webm_writer.h"
#include "video/video_codecs.h"

namespace {

// Null with the reason when opening fails, and the unique_ptr then frees the writer. On success
// the caller owns it and gives it back through closeWebm.
WebmWriter* openWebm(const std::string& path, int width, int height, int scale, double frameRate,
                     std::string& error) {
    auto writer = std::make_unique<WebmWriter>();
    if (!writer->open(path, width, height, scale, frameRate, error)) return nullptr;
    return writer.release();
}

bool addPicture(WebmWriter& writer, const std::uint8_t* bgr, std::int64_t frameIndex, std::string& error) {
    return writer.addPicture(bgr, frameIndex, error);
}

bool addSound(WebmWriter& writer, const std::int16_t* samples, std::size_t frames, std::string& error) {
    return writer.addSound(samples, frames, error);
}

bool finishWebm(WebmWriter& writer, std::string& error) { return writer.finish(error); }

// Deletes inside the module that allocated the writer.
void closeWebm(WebmWriter* writer) { delete writer; }

}  // namespace

// extern "C" keeps the name unmangled, so it can be looked up as written.
extern "C" __attribute__((visibility("default"))) const VideoCodecs* kelvoVideoCodecs() {
    // The entries are matched by position, so their order must follow VideoCodecs' fields. Being
    // static, the table outlives the call.
    static const VideoCodecs codecs{VideoCodecs::currentVersion, decodeSound, openWebm, addPicture, addSound,
                                    finishWebm, closeWebm};
    return &codecs;
}
