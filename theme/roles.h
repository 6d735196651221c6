#pragma once

// The eight roles of the interface's theme and a theme's values: plain types, which the program-wide
// state keeps and the theme's code reads and writes.

#include "colorcode.h"

#include <array>

namespace tintwell {

// The eight interface colours, in the order of the stored theme text.
enum class Role {
    ProgramBG,
    ProgramText,
    ButtonBorder,
    ButtonDownBG,
    ButtonDownText,
    TextBoxBG,
    TextBoxText,
    ColorBoxBG,
};
inline constexpr int RoleCount = 8;

using ThemeValues = std::array<Color, RoleCount>;

} // namespace tintwell
