#pragma once
#include <cstdint>

namespace bm::sound {

// DUMB 0.9.3 stores an IT cell's effect number as the file gives it, and numbers past Z (26)
// are its own XM effects: played on an IT module, the XM key-off reads the instrument list,
// which a module in sample mode does not have, and the process faults. Impulse Tracker writes
// only A to Z, so a file with a higher number is damaged. False for such a file, and for one
// where a cell runs past its pattern's data: DUMB would read that cell's fields from whatever
// an earlier pattern left in its buffer. The patterns are walked as DUMB walks them.
bool ItEffectsAreSafeForDumb(const std::uint8_t* bytes, std::uint32_t size);

}  // namespace bm::sound
