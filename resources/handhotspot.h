#pragma once

namespace tintwell {

// The tip of the pointing finger in the home cursor, in logical pixels of its 32 x 32 picture.
// The drawing tool draws the finger around it and the loader hands it to QCursor.
inline constexpr int HandCursorSize = 32;
inline constexpr int HandHotX = 11;
inline constexpr int HandHotY = 1;

} // namespace tintwell
