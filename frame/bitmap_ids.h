#pragma once
// The bitmap ids a gauge's records name and its artwork is numbered by.

// Every gauge's background.
inline constexpr int kBackgroundBitmap = 0x1000;
// An element's first picture: a needle, a sprite's texture, an icon's first picture.
inline constexpr int kFirstElementBitmap = 0x2000;
// A second needle's picture, the id after the first element's.
inline constexpr int kSecondElementBitmap = 0x2003;
// A second sprite's texture, clear of the first sprite's window.
inline constexpr int kSecondSpriteBitmap = 0x3000;

// A sprite's window bitmap, and an icon's second picture: the id of the
// element's first picture plus 3.
constexpr int paired_bitmap(int first_picture) { return first_picture + 3; }
