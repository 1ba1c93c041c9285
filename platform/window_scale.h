#pragma once

namespace bm::platform {

// How many times 800 x 600 the game's window opens at on a desktop whose usable area (without
// panels and docks) is usableWidth x usableHeight: the largest whole multiple that fits in three
// quarters of it either way, which leaves room for the window's decorations and some of the
// desktop around it; never less than 1 (800 x 600 on a 1280 x 720 desktop, 1600 x 1200 on
// 3840 x 2160). Whole multiples show every pixel as an n x n block.
int WindowScale(int usableWidth, int usableHeight);

}  // namespace bm::platform
