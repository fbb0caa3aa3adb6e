#pragma once

#include <filesystem>

// The menu backdrop, 640 x 400. It repeats seamlessly from its right edge to its left, because the menus
// blend it with a copy of itself shifted sideways and wrapped around.
void writeMenuBackdrop(const std::filesystem::path& file);
