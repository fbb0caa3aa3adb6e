// kelvo-levelcheck: says what is wrong with a level folder, and where; exit status 0 only when nothing is.
#include <cstring>
#include <iostream>
#include <string>

#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "tools/levelcheck/level_check.h"

namespace {

const char* const usage =
    "usage: kelvo-levelcheck [--map OUT.png] FOLDER\n"
    "  FOLDER         a level folder: level.txt, the picture it names, preview.bmp\n"
    "  --map OUT.png  also draw the level with the reached places tinted and the faults marked\n";

}  // namespace

// Exit status 0 means no faults or a request for help, 1 means faults were found, and 2 means the
// command line could not be used and nothing was checked.
int main(int argc, char** argv) {
    std::string folder;
    std::string mapPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::cout << usage;
            return 0;
        }
        if (argument == "--map") {
            if (i + 1 == argc) {
                std::cerr << "kelvo-levelcheck: --map needs the file to write\n" << usage;
                return 2;
            }
            // Takes the next argument as it stands, even one that begins with dashes, and steps
            // past it so the loop does not read it as the folder. A repeated option keeps the last
            // file.
            mapPath = argv[++i];
        } else if (folder.empty() && !argument.starts_with("--")) {
            folder = argument;
        } else {
            std::cerr << "kelvo-levelcheck: unexpected " << argument << "\n" << usage;
            return 2;
        }
    }
    if (folder.empty()) {
        std::cerr << usage;
        return 2;
    }
    // Has to come before the check, which looks for the game's sheets and skins under base/ first
    // thing and gives up without them.
    game.contentRoot = findContentRoot(executablePath());
    const LevelCheck check = checkLevelFolder(folder, mapPath);
    for (const std::string& note : check.notes) std::cout << note << "\n";
    // Zero means the run ended before the reach search, so there is no count to show.
    if (check.states > 0) std::cout << check.states << " fighter states searched\n";
    for (const LevelFault& fault : check.faults) std::cout << fault.line() << "\n";
    std::cout << folder << ": "
              << (check.faults.empty()       ? "no faults"
                  : check.faults.size() == 1 ? "1 fault"
                                             : std::to_string(check.faults.size()) + " faults")
              << "\n";
    return check.faults.empty() ? 0 : 1;
}
