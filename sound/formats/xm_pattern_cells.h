#pragma once
#include <cstdint>
#include <vector>

namespace bm::sound {

// DUMB 0.9.3 takes every field an XM cell holds as given. An unpacked empty cell (note 0,
// instrument 0) so becomes a key-off on instrument 0, and a key-off reads the channel's
// instrument at index instrument - 1 of its list: before the list for 0, past it for a number
// the file holds no instrument for. What lies there decides whether the note falls silent, so
// such a module played differently from run to run, and the read could fault. The cells are
// written again, packed, before DUMB reads them:
// - a note of 0 and an instrument of 0 are no fields at all, which is what the format means;
// - an instrument the file does not hold is dropped, and with it a note the cell would have
//   played on it (FastTracker plays nothing for it and stops the channel's note, which here
//   plays on); a key-off stays and releases the channel's note.
// Everything else is copied unchanged, and so is every file whose headers or patterns DUMB
// would refuse (from the first such pattern on).
std::vector<std::uint8_t> XmWithSafeCells(const std::uint8_t* bytes, std::uint32_t size);

}  // namespace bm::sound
