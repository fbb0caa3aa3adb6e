/*
 * Checks how openVideoCodecs() finds and loads the video module, and what it reports when that
 * fails. The fixture builds a small install tree in a scratch folder, with the module in the
 * library folder, beside the program, in both places or in neither. The tests fill that tree, call
 * the loader with its bin folder and look at the returned table or the error text.
 */
#include "video/video_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/fixtures.h"
#include "video/video_codecs.h"

namespace fs = std::filesystem;

namespace {

// A program's folder with what an install may have left in it: the module as installed (the library folder
// beside bin/) or beside the program, whole, broken or missing.
class VideoModule : public ::testing::Test {
protected:
    fs::path bin() const { return fs::path(dir.file("prefix")) / "bin"; }
    // Normalising folds away steps such as \"..\", so that the text equals the path named in the
    // loader's messages.
    fs::path installed() const { return (bin() / KELVO_VIDEO_MODULE_FOLDER / videoModuleName).lexically_normal(); }
    fs::path beside() const { return bin() / videoModuleName; }

    void put(const fs::path& from, const fs::path& to) const {
        fs::create_directories(to.parent_path());
        // Overwriting matters where a test puts a real module over the text file left by
        // putText().
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    void putText(const fs::path& to) const {
        fs::create_directories(to.parent_path());
        std::ofstream(to) << "not a shared object\n";
    }

    ScratchDir dir;
    const fs::path fixtures = KELVO_VIDEO_FIXTURES;
    const fs::path built = KELVO_VIDEO_MODULE_BUILT;
};

TEST_F(VideoModule, TheInstalledModuleIsFoundFirstAndTheOneBesideTheProgramElse) {
    fs::create_directories(bin());
    put(built, installed());
    // The copy beside the program is broken on purpose: a loader that settled on it first would
    // have no codecs to return.
    putText(beside());
    std::string error;
    const VideoCodecs* codecs = openVideoCodecs(bin(), error);
    ASSERT_NE(codecs, nullptr) << error;
    EXPECT_EQ(codecs->version, VideoCodecs::currentVersion);
    EXPECT_NE(codecs->openWebm, nullptr);

    // With the installed module gone, the search has to go on to the program's own folder.
    fs::remove(installed());
    put(built, beside());
    EXPECT_NE(openVideoCodecs(bin(), error), nullptr) << error;
}

TEST_F(VideoModule, AMissingOrBrokenModuleOrMissingLibrariesAreToldWithoutACrash) {
    // Both steps are functions, so a case touches the folder only when its turn comes.
    struct Case {
        const char* what;
        std::function<void()> install;
        std::function<std::string()> message;
    };
    const Case cases[] = {
        {"nothing installed", [] {},
         [&] {
             return "saving a video needs the video module kelvo-video.so, which is not installed in " +
                    installed().parent_path().string();
         }},
        {"its library is gone", [&] { put(fixtures / "needs_gone" / videoModuleName, installed()); },
         [] {
             return std::string("saving a video needs FFmpeg's libraries: libkelvo-gone.so: cannot open shared "
                                "object file");
         }},
        {"not a shared object", [&] { putText(beside()); },
         [&] { return "the video module " + beside().string() + " cannot be loaded: "; }},
        {"a library without the entry", [&] { put(fixtures / "gone" / "libkelvo-gone.so", installed()); },
         [&] { return "the video module " + installed().string() + " is not of this build of the game"; }},
        {"another build's module", [&] { put(fixtures / "other_build" / videoModuleName, beside()); },
         [&] { return "the video module " + beside().string() + " is not of this build of the game"; }},
    };
    for (const Case& c : cases) {
        // Clears what the case before installed, or its module could be found in place of this
        // one's.
        fs::remove_all(dir.file("prefix"));
        fs::create_directories(bin());
        c.install();
        std::string error;
        EXPECT_EQ(openVideoCodecs(bin(), error), nullptr) << c.what;
        const std::string expected = c.message();
        // The system's loader may add its own wording after the expected start, so the rest is not
        // compared.
        EXPECT_EQ(error.substr(0, expected.size()), expected) << c.what;
    }
}

}  // namespace
