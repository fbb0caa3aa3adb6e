#pragma once

#include <array>
#include <string>

// The fighters shipped with the game, in list order; the pictures and the sounds are made from this one
// roster so that every skin file finds its sheet, preview and jump sample. The defaults use 7 and 2.
struct SkinDesign {
    const char* name;  // lower-case a to z, at most 19 characters
    double voicePitch; // 1.0 is a middle voice; the jump sample of each skin sounds differently
};

constexpr std::array<SkinDesign, 12> skinRoster = {{
    {"rook", 0.80},   {"vexa", 1.35},   {"brann", 0.70},  {"lumo", 1.15},
    {"kestrel", 1.25}, {"ozzie", 0.95},  {"taro", 1.05},   {"mirek", 0.88},
    {"sable", 1.45},  {"quill", 1.10},  {"grendel", 0.62}, {"nyx", 1.55},
}};

inline std::string skinFolder(const SkinDesign& skin) { return std::string("base/skins/") + skin.name; }
inline std::string skinFilePath(const SkinDesign& skin) { return skinFolder(skin) + "/skin.txt"; }
inline std::string skinSheetPath(const SkinDesign& skin) { return skinFolder(skin) + "/sheet.bmp"; }
inline std::string skinPreviewPath(const SkinDesign& skin) { return skinFolder(skin) + "/preview.bmp"; }
inline std::string skinSamplePath(const SkinDesign& skin) { return skinFolder(skin) + "/jump.wav"; }
