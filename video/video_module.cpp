#include "video/video_module.h"

#include <system_error>

#include "platform/loadable_module.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "video/video_codecs.h"

namespace {

namespace fs = std::filesystem;

// Where an install puts the module, from the programs' folder; the build says (its library folder).
#ifndef KELVO_VIDEO_MODULE_FOLDER
#define KELVO_VIDEO_MODULE_FOLDER "../lib/kelvo"
#endif

fs::path installedModule(const fs::path& programFolder) {
    return (programFolder / KELVO_VIDEO_MODULE_FOLDER / videoModuleName).lexically_normal();
}

// The installed module, else the one beside the program; empty when neither is there.
fs::path findModule(const fs::path& programFolder) {
    std::error_code failure;
    for (const fs::path& candidate : {installedModule(programFolder), programFolder / videoModuleName}) {
        if (fs::is_regular_file(candidate, failure)) return candidate;
    }
    return {};
}

// The loader names the module itself when the file is no module it can use, and otherwise the library the
// module needs that it could not find or use: one of FFmpeg's, as a rule.
std::string openFailure(const fs::path& module, const std::string& why) {
    const std::string named = module.string() + ":";
    if (why.rfind(named, 0) == 0) {
        return "the video module " + module.string() + " cannot be loaded:" + why.substr(named.size());
    }
    return "saving a video needs FFmpeg's libraries: " + why;
}

}  // namespace

const VideoCodecs* openVideoCodecs(const fs::path& programFolder, std::string& error) {
    const fs::path path = findModule(programFolder);
    if (path.empty()) {
        error = std::string("saving a video needs the video module ") + videoModuleName +
                ", which is not installed in " + installedModule(programFolder).parent_path().string();
        return nullptr;
    }
    std::string why;
    platform::LoadedModule module = platform::openModule(path.string(), why);
    if (!module) {
        error = openFailure(path, why);
        return nullptr;
    }
    const auto entry = reinterpret_cast<VideoCodecsEntry>(platform::moduleSymbol(module, videoCodecsEntry, why));
    const VideoCodecs* codecs = entry ? entry() : nullptr;
    if (!codecs || codecs->version != VideoCodecs::currentVersion) {
        platform::closeModule(module);
        error = "the video module " + path.string() + " is not of this build of the game";
        return nullptr;
    }
    return codecs;
}

const VideoCodecs* videoCodecs(std::string& error) {
    if (!game.videoCodecs) game.videoCodecs = openVideoCodecs(executablePath().parent_path(), error);
    return game.videoCodecs;
}
