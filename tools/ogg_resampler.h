#pragma once
#include <cstdint>
#include <string>

namespace bm::tools {

// An Ogg Vorbis file made again at `rate` from another, by vorbis-tools' oggdec and oggenc, run
// directly with their arguments (no shell) on copies in a private temporary folder. `name`
// names the file in messages. Throws std::runtime_error when the tools are missing or fail.
std::basic_string<std::uint8_t> ResampleOggVorbis(const std::basic_string<std::uint8_t>& file, std::uint32_t rate,
                                                  const std::string& name);

}  // namespace bm::tools
