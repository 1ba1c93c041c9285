/*
 * Compares a file's first bytes with known signatures in turn and returns the phrase for the first
 * match, without parsing further.
 */
#include "sound/formats/sound_file_kind.h"

#include <cstring>

namespace bm::sound {

namespace {

bool StartsWith(const std::uint8_t* bytes, std::uint32_t size, const char* magic, std::uint32_t at = 0) {
    const std::size_t length = std::strlen(magic);
    // The size test comes first so that a short file is not read past its end: "WAVE" at 8 needs
    // 12 bytes.
    return size >= at + length && std::memcmp(bytes + at, magic, length) == 0;
}

constexpr const char* kEncodeAdvice = ", not Ogg Vorbis: encode it with oggenc (vorbis-tools)";

}  // namespace

std::string WhyNotVorbis(const std::uint8_t* bytes, std::uint32_t size) {
    if (size == 0) return "the file is empty";
    if (StartsWith(bytes, size, "RIFF") && StartsWith(bytes, size, "WAVE", 8)) return std::string("a WAV file") + kEncodeAdvice;
    if (StartsWith(bytes, size, "fLaC")) return std::string("a FLAC file") + kEncodeAdvice;
    // An MP3 without a tag shows by its frame sync, 11 set bits: FF FB passes, as FB & E0 is E0.
    if (StartsWith(bytes, size, "ID3") || (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return std::string("an MP3 file") + kEncodeAdvice;
    if (StartsWith(bytes, size, "OggS"))
        return "damaged: an Ogg file whose Vorbis headers do not read in its " + std::to_string(size) + " bytes";
    return std::string("not an Ogg Vorbis file (it does not start with \"OggS\")");
}

}  // namespace bm::sound
