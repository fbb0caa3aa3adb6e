// kelvo-assets: writes the game's whole base/ folder of original content.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/assets/icons.h"
#include "tools/assets/pictures.h"
#include "tools/assets/sounds.h"

namespace {

// Returns 2 so that a wrong command line can be told apart from a job that failed, which ends with
// 1.
int usage() {
    std::cerr << "usage: kelvo-assets DIR                        write DIR/base/\n"
                 "       kelvo-assets --sound-report [DIR]       list DIR/base/ sounds with length and peak\n"
                 "       kelvo-assets --contact-sheet FILE.png [DIR]   every picture of DIR/base/ in one PNG\n"
                 "       kelvo-assets --icons DIR                the desktop icons under DIR/hicolor/\n";
    return 2;
}

// The reports read a base/ written before; without one they would only list what is missing.
bool baseExists(const std::filesystem::path& base) {
    if (std::filesystem::is_directory(base)) return true;
    std::cerr << "kelvo-assets: there is no folder " << base.string() << "\n";
    return false;
}

}  // namespace

// The first argument picks the job. The options are tested before the plain folder form, and each
// checks its own argument count before it touches the disk.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--sound-report") {
        if (argc > 3) return usage();
        // The folder argument is the one that contains base/, not base/ itself; without it the
        // current folder is used.
        const std::filesystem::path base = std::filesystem::path(argc == 3 ? argv[2] : ".") / "base";
        if (!baseExists(base)) return 1;
        printSoundReport(base, std::cout);
        return 0;
    }
    if (command == "--contact-sheet") {
        if (argc < 3 || argc > 4) return usage();
        const std::filesystem::path base = std::filesystem::path(argc == 4 ? argv[3] : ".") / "base";
        if (!baseExists(base)) return 1;
        // Failure comes back as false here, while the icon and base/ writers report it by
        // throwing.
        if (!writeContactSheet(base, argv[2])) {
            std::cerr << "kelvo-assets: could not write " << argv[2] << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "--icons") {
        if (argc != 3) return usage();
        try {
            writeIcons(argv[2]);
        } catch (const std::exception& error) {
            std::cerr << "kelvo-assets: " << error.what() << "\n";
            return 1;
        }
        return 0;
    }
    // A mistyped option such as --icon gets the usage text instead of becoming the name of a new
    // folder.
    if (argc != 2 || command.starts_with("-")) return usage();
    try {
        // The last part must be base, because the skin and level writers step up to its parent and
        // add paths that start with base/.
        const std::filesystem::path base = std::filesystem::path(command) / "base";
        // Throws when the folder cannot be made, so nothing is drawn for a place that cannot be
        // written. A later failure leaves the files already written where they are.
        std::filesystem::create_directories(base);
        writePictures(base);
        writeSounds(base);
    } catch (const std::exception& error) {
        std::cerr << "kelvo-assets: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
