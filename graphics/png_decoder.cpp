/*
 * Turns the bytes of a PNG held in memory into an image of one palette index per byte. DecodePng
 * checks the signature, then Decode runs libpng, which pulls its input through ReadFromBytes and
 * reports failure through LeaveDecode. A ByteSource links them: its position is both the read
 * cursor and the place named in a failure text, and its problem pointer is where that text goes.
 * Header, palette and rows are read in that order, and the finished pixels are checked against the
 * palette size before the image is returned.
 */
#include "graphics/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace bm::graphics {

namespace {

// LeaveDecode compares against this text to tell a short file from other damage, so both uses must
// share the one constant.
constexpr const char* kCannotLock = "can't lock wanted data";

// Holds a view, not a copy: the bytes must stay alive until the decode ends. position never passes
// bytes.size(), which keeps the subtraction in ReadFromBytes from wrapping.
struct ByteSource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    std::string* problem = nullptr;
};

void Say(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}

void ReadFromBytes(png_structp png, png_bytep out, png_size_t wanted) {
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    const std::size_t remaining = source->bytes.size() - source->position;
    // A request past the end means a truncated file: never hand libpng bytes that are not there.
    if (wanted > remaining) png_error(png, kCannotLock);
    std::memcpy(out, source->bytes.data() + source->position, wanted);
    // Moves only after a full copy, so after a refused request it still counts just the bytes
    // delivered.
    source->position += wanted;
}

// Damaged files end the decode through libpng's error jump, keeping its words and where the
// read stopped; warnings are not worth a word.
[[noreturn]] void LeaveDecode(png_structp png, png_const_charp message) {
    const auto* source = static_cast<const ByteSource*>(png_get_io_ptr(png));
    // No source is attached until Decode calls png_set_read_fn. The string built here lives in
    // this inner block so that it is destroyed before the jump, which would run no destructors.
    if (source && source->problem) {
        // The read callback's own words, "can't lock wanted data", mean the file ends too soon.
        const std::string words = std::strcmp(message, kCannotLock) == 0 ? "the file ends early" : message;
        *source->problem = "damaged: " + words + " (read stopped at byte " + std::to_string(source->position) +
                           " of " + std::to_string(source->bytes.size()) + ")";
    }
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

class PngReader {
public:
    PngReader() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveDecode, IgnoreWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    // Also copes with a half-made reader: without an info struct it passes null for it, and libpng
    // returns at once when the png struct is null.
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

constexpr const char* kConvertAdvice = "convert it with pagetool convert, or pack with stgtool pack --convert-images";

bool AcceptableHeader(png_uint_32 width, png_uint_32 height, int bitDepth, int colourType, int interlace,
                      std::string* problem) {
    // The area is computed in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits.
    if (width == 0 || height == 0 || width > kMaxPageSide || height > kMaxPageSide ||
        std::uint64_t{width} * height > kMaxPagePixels) {
        Say(problem, std::to_string(width) + " x " + std::to_string(height) + " pixels: pages are at most " +
                         std::to_string(kMaxPageSide) + " pixels a side and " +
                         std::to_string(kMaxPagePixels >> 20) + " million pixels");
        return false;
    }
    if ((colourType != PNG_COLOR_TYPE_PALETTE && colourType != PNG_COLOR_TYPE_GRAY) || bitDepth > 8) {
        Say(problem, PngKindName(colourType, bitDepth) +
                         ", which pages do not take (indexed or greyscale of at most 8 bits); " + kConvertAdvice);
        return false;
    }
    if (interlace != PNG_INTERLACE_NONE) {
        Say(problem, std::string("interlaced, which pages do not take; ") + kConvertAdvice);
        return false;
    }
    return true;
}

void ReadPalette(png_structp png, png_infop info, PalettedImage& image) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p unusedGrey = nullptr;
    image.transparency = png_get_tRNS(png, info, &alpha, &alphaCount, &unusedGrey) != 0 && alpha;
    image.paletteSize = static_cast<std::uint32_t>(std::min(count, 256));
    for (std::uint32_t i = 0; i < image.paletteSize; ++i) {
        // tRNS may list fewer alphas than there are colours; the rest are opaque. With 3 alphas
        // and 16 colours, entries 3 to 15 get 255.
        const std::uint32_t a = image.transparency && static_cast<int>(i) < alphaCount ? alpha[i] : 255u;
        // Red goes in the top byte and alpha in the lowest: 255, 128, 0 with alpha 255 becomes
        // 0xFF8000FF.
        image.palette[i] = std::uint32_t{entries[i].red} << 24 | std::uint32_t{entries[i].green} << 16 |
                           std::uint32_t{entries[i].blue} << 8 | a;
    }
}

void GreyRamp(PalettedImage& image) {
    // With 256 entries any byte is a valid index, so IndicesInPalette cannot refuse a greyscale
    // image.
    image.paletteSize = 256;
    image.transparency = false;
    for (std::uint32_t i = 0; i < 256; ++i) image.palette[i] = i << 24 | i << 16 | i << 8;
}

bool IndicesInPalette(const PalettedImage& image) {
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.pitch;
        for (std::uint32_t x = 0; x < image.width; ++x)
            if (row[x] >= image.paletteSize) return false;
    }
    return true;
}

// A page uses its image data, palette and transparency only. Every other chunk is skipped unread
// (no text is inflated or kept), and no chunk may ask for more memory than a page's pixels could
// take, so a small file cannot make libpng allocate gigabytes for a chunk it declares.
constexpr png_uint_32 kChunksKept = 8;

void LimitChunks(png_structp png) {
    png_set_user_limits(png, kMaxPageSide, kMaxPageSide);
    png_set_chunk_malloc_max(png, kMaxPagePixels);
    png_set_chunk_cache_max(png, kChunksKept);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// Everything that touches libpng after the jump point lives here, so that the jump crosses no
// C++ object with a destructor.
bool Decode(PngReader& reader, ByteSource& source, PalettedImage& image, std::string* problem) {
    png_structp png = reader.png();
    png_infop info = reader.info();
    // Must come before the libpng calls below, since LeaveDecode jumps here. The second return
    // goes straight out; reader, source and image belong to the caller, whose normal return
    // destroys them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadFromBytes);
    LimitChunks(png);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!AcceptableHeader(width, height, bitDepth, colourType, interlace, problem)) return false;
    if (bitDepth < 8) {
        png_set_packswap(png);
        png_set_packing(png);
    }
    // Applies the unpacking to the info struct. Without it png_get_rowbytes would give the packed
    // size, 50 instead of 100 for 100 pixels of 4 bits.
    png_read_update_info(png, info);
    // The rows are later written straight into image.pixels, so a longer row could run past its
    // place there.
    if (png_get_rowbytes(png, info) != width) {
        Say(problem, "damaged: its rows are not one byte a pixel");
        return false;
    }
    image.width = width;
    image.height = height;
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 8 stays 8.
    image.pitch = (width + 3) & ~3u;
    image.pixels.assign(std::size_t{image.pitch} * height, 0);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        ReadPalette(png, info, image);
    } else {
        GreyRamp(image);
    }
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image.pixels.data() + std::size_t{y} * image.pitch, nullptr);
    return true;
}

}  // namespace

std::string PngKindName(int colourType, int bitDepth) {
    const char* kind = "unknown colour type";
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY: kind = "greyscale"; break;
        case PNG_COLOR_TYPE_RGB: kind = "RGB"; break;
        case PNG_COLOR_TYPE_PALETTE: kind = "indexed"; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: kind = "greyscale-with-alpha"; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: kind = "RGBA"; break;
        default: break;
    }
    return std::string(kind) + " " + std::to_string(bitDepth) + "-bit";
}

std::optional<PalettedImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* problem) {
    // The length is tested first because png_sig_cmp reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        Say(problem, "not a PNG file (it does not start with the PNG signature)");
        return std::nullopt;
    }
    PngReader reader;
    if (!reader.ready()) {
        Say(problem, "not enough memory to read it");
        return std::nullopt;
    }
    // Starts at 0 because libpng reads the signature again itself.
    ByteSource source{bytes, 0, problem};
    PalettedImage image;
    if (!Decode(reader, source, image, problem)) return std::nullopt;
    // Bit depth alone does not bound the index: a 2-bit image with 3 colours can still hold the
    // value 3.
    if (!IndicesInPalette(image)) {
        Say(problem, "damaged: pixel values beyond its " + std::to_string(image.paletteSize) + " palette entries");
        return std::nullopt;
    }
    return image;
}

}  // namespace bm::graphics
