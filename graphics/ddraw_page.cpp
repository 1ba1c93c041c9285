/*
 * Builds a page from an image file and uploads its tiles to the device's surfaces. Make decodes a
 * PNG or JPEG, sizes the cell grid from the image, then attaches a sequence or font of the same
 * name. PNG pages keep palette indices and convert them at each upload, while JPEG pages are
 * decoded into the device's pixel format once and later copied row by row. The page holds a
 * reference to the device, which must outlive it because the destructor detaches slots from its
 * cache.
 */
#include "graphics/ddraw_page.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphics/page_palette.h"
#include "graphics/png8_tile_upload.h"
#include "graphics/png_decoder.h"

namespace bm::graphics {

namespace {

// File names are formatted into 260 bytes; a longer name is one that cannot be found.
constexpr std::size_t kMaxFileName = 259;

// The limit covers name and extension together: 255 characters plus ".png" make 259 and pass, one
// more counts as not found.
std::optional<core::StorageFile> Locate(const core::Storage& storage, std::string_view name, std::string_view extension) {
    if (name.size() + extension.size() > kMaxFileName) return std::nullopt;
    core::StorageFile file;
    if (!storage.locate(std::string(name) + std::string(extension), true, file)) return std::nullopt;
    return file;
}

// Callers may pass null when they don't want the reasons; the text is then dropped.
void Note(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

std::string Quoted(std::string_view name, std::string_view extension) {
    return "\"" + std::string(name) + std::string(extension) + "\"";
}

}  // namespace

std::unique_ptr<DDrawPage> DDrawPage::Make(const core::Storage& storage, std::string_view name, VideoDevice& device,
                                           std::vector<std::string>* problems) {
    if (!device.isOpen()) {
        Note(problems, "no video device is open to make pages for");
        return nullptr;
    }
    std::unique_ptr<DDrawPage> page(new DDrawPage(device));
    if (!page->loadImage(storage, name, problems)) return nullptr;
    // Must follow loadImage, as columns() and rows() come from the image size. They round up: 300
    // x 128 pixels give 3 columns and 1 row. A failed attachResource afterwards doesn't undo the
    // page.
    page->cells_.assign(std::size_t{page->columns()} * page->rows(), TileCell{});
    page->attachResource(storage, name, problems);
    return page;
}

// Both must agree: the pixel format needs dithering and the device wasn't opened with it switched
// off.
bool DDrawPage::dithers() const {
    return device_.pixelTables().needsDither && (device_.flags() & kVideoNoDither) == 0;
}

// A file that is found but does not decode ends the search like a missing one.
bool DDrawPage::loadImage(const core::Storage& storage, std::string_view name, std::vector<std::string>* problems) {
    std::string problem;
    if (const auto png = Locate(storage, name, ".png")) {
        auto image = DecodePng(png->bytes(), &problem);
        if (!image) {
            Note(problems, Quoted(name, ".png") + ": " + problem);
            return false;
        }
        takePaletted(std::move(*image));
        return true;
    }
    if (const auto jpeg = Locate(storage, name, ".jpg")) {
        // Dithering is settled here for a JPEG, since its pixels are stored already converted; a
        // paletted page asks again at each upload.
        auto image = DecodeJpeg(jpeg->bytes(), device_.pixelTables(), dithers(), &problem);
        if (!image) {
            Note(problems, Quoted(name, ".jpg") + ": " + problem);
            return false;
        }
        takeConverted(std::move(*image));
        return true;
    }
    const std::string base(name);
    Note(problems, "no image " + Quoted(name, "") + ": " + storage.describeMiss({base + ".png", base + ".jpg"}, true));
    return false;
}

void DDrawPage::takePaletted(PalettedImage image) {
    const bool keyed = (device_.backend().capabilities() & kBackendKeyedTransparency) != 0;
    // Has to run before the move below, which takes the pixels and palette out of `image`.
    converted_ = PreparePalette(image, device_.pixelTables(), keyed);
    pageType_ = PageTypePng8;
    image_ = std::move(image);
}

// The palette members stay unset, so uploads must branch on pageType_ before using them.
void DDrawPage::takeConverted(ConvertedImage image) {
    pageType_ = PageTypeJpg32;
    image_.width = image.width;
    image_.height = image.height;
    image_.pitch = image.pitch;
    image_.pixels = std::move(image.pixels);
}

void DDrawPage::attachResource(const core::Storage& storage, std::string_view name,
                               std::vector<std::string>* problems) {
    // A ".seq" that is found, even a damaged one, keeps the ".fnt" from being tried. When nothing
    // is attached, resourceType_ stays ResTypeLast.
    if (const auto file = Locate(storage, name, ".seq")) {
        sequence_ = Sequence::Parse(file->bytes());
        if (sequence_) {
            resourceType_ = ResTypeSeq;
        } else {
            Note(problems, Quoted(name, ".seq") + ": damaged, not a frame sequence the host reads (" +
                               std::to_string(file->bytes().size()) + " bytes); the page is made without it");
        }
    } else if (const auto file = Locate(storage, name, ".fnt")) {
        font_ = Font::Parse(file->bytes());
        if (font_) {
            resourceType_ = ResTypeFnt;
        } else {
            Note(problems, Quoted(name, ".fnt") + ": damaged, not a font the host reads (" +
                               std::to_string(file->bytes().size()) + " bytes); the page is made without it");
        }
    }
}

DDrawPage::~DDrawPage() {
    // Slot 0 marks a cell without a surface and numbering starts at 1, so slotCount() itself is
    // still a valid slot. Numbers beyond it are skipped instead of being passed to the cache.
    for (const TileCell& each : cells_)
        if (each.slot != 0 && each.slot <= device_.cache().slotCount()) device_.cache().detach(each.slot);
}

void DDrawPage::uploadTile(std::uint32_t slotNumber, std::int32_t width, std::int32_t height, std::int32_t originX,
                           std::int32_t originY, bool transparent) {
    // A successful lock is paired with the unlock at the end; the early return below has nothing
    // to unlock.
    const LockedTile surface = device_.lockTile(slotNumber);
    if (!surface.pixels) return;  // drawn with whatever the surface holds
    if (pageType_ == PageTypePng8) {
        UploadPng8Tile({&image_, &converted_, &device_.pixelTables(), dithers(), transparent, originX, originY, width,
                        height},
                       surface);
    } else {
        copyConvertedTile(surface, width, height, originX, originY);
    }
    device_.unlockTile(slotNumber);
}

void DDrawPage::copyConvertedTile(const LockedTile& surface, std::int32_t width, std::int32_t height,
                                  std::int32_t originX, std::int32_t originY) const {
    if (originX < 0 || originY < 0) return;
    // Never past the tile nor the page, whatever the caller asks.
    const auto columns = std::min<std::int64_t>({width, kTileSize, std::int64_t{image_.width} - originX});
    const auto lines = std::min<std::int64_t>({height, kTileSize, std::int64_t{image_.height} - originY});
    if (columns <= 0 || lines <= 0) return;
    // Source and surface share this pixel size but have separate pitches, hence the copy by rows.
    // At 16 bits, originX 256 starts 512 bytes into the source row.
    const int bytes = device_.pixelTables().bitsPerPixel / 8;
    for (std::int64_t y = 0; y < lines; ++y)
        std::memcpy(surface.pixels + y * surface.pitch,
                    image_.pixels.data() + (originY + y) * image_.pitch + std::int64_t{originX} * bytes,
                    static_cast<std::size_t>(columns * bytes));
}

}  // namespace bm::graphics
