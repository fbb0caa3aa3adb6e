#pragma once

// The game's version, shown by --version, stored in the files it writes and compared between network peers.
inline constexpr const char* gameVersion = "1.1.0";
// The UDP port of network play when the command line names none.
inline constexpr int defaultNetworkPort = 27960;
