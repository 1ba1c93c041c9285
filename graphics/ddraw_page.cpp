/*
 * Loads a page's image and its optional sequence or font from storage, then copies parts of it
 * into locked tile surfaces on request. A PNG stays as palette indices beside a palette converted
 * for the device, and its colours are resolved at upload; a JPEG is decoded straight to the
 * device's pixel format, so its tiles are plain row copies. The page type set while loading picks
 * between these two paths. Cells are sized from the loaded image and tie the page to the device's
 * tile cache until the page is destroyed.
 */
#include "graphics/ddraw_page.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "graphics/page_palette.h"
#include "graphics/png8_tile_upload.h"
#include "graphics/png_decoder.h"

namespace bm::graphics {

namespace {

// File names are formatted into 260 bytes; a longer name is one that cannot be found.
constexpr std::size_t kMaxFileName = 259;

// Both an overlong name and a failed lookup come back as nothing, so callers handle one kind of
// miss.
std::optional<core::StorageFile> Locate(const core::Storage& storage, std::string_view name, std::string_view extension) {
    if (name.size() + extension.size() > kMaxFileName) return std::nullopt;
    core::StorageFile file;
    if (!storage.locate(std::string(name) + std::string(extension), true, file)) return std::nullopt;
    return file;
}

}  // namespace

std::unique_ptr<DDrawPage> DDrawPage::Make(const core::Storage& storage, std::string_view name, VideoDevice& device) {
    if (!device.isOpen()) return nullptr;
    std::unique_ptr<DDrawPage> page(new DDrawPage(device));
    if (!page->loadImage(storage, name)) return nullptr;
    // The grid needs the image size, so it follows loadImage. An image of 200 x 100 pixels gets 2
    // columns and 1 row, the partly filled tiles included.
    page->cells_.assign(std::size_t{page->columns()} * page->rows(), TileCell{});
    page->attachResource(storage, name);
    return page;
}

// Dithering takes both a pixel format that needs it and a device opened without the flag that
// turns it off.
bool DDrawPage::dithers() const {
    return device_.pixelTables().needsDither && (device_.flags() & kVideoNoDither) == 0;
}

// A file that is found but does not decode ends the search like a missing one.
bool DDrawPage::loadImage(const core::Storage& storage, std::string_view name) {
    if (const auto png = Locate(storage, name, ".png")) {
        auto image = DecodePng(png->bytes());
        if (!image) return false;
        takePaletted(std::move(*image));
        return true;
    }
    if (const auto jpeg = Locate(storage, name, ".jpg")) {
        auto image = DecodeJpeg(jpeg->bytes(), device_.pixelTables(), dithers());
        if (!image) return false;
        takeConverted(std::move(*image));
        return true;
    }
    return false;
}

void DDrawPage::takePaletted(PalettedImage image) {
    const bool keyed = (device_.backend().capabilities() & kBackendKeyedTransparency) != 0;
    // The palette is prepared from the image while it still owns its data, hence before the move
    // below.
    converted_ = PreparePalette(image, device_.pixelTables(), keyed);
    pageType_ = PageTypePng8;
    image_ = std::move(image);
}

// The pixels are already in the device's format, so the palette members keep their defaults and
// are not used for upload.
void DDrawPage::takeConverted(ConvertedImage image) {
    pageType_ = PageTypeJpg32;
    image_.width = image.width;
    image_.height = image.height;
    image_.pitch = image.pitch;
    image_.pixels = std::move(image.pixels);
}

// The font is looked for only when no sequence file is found; a sequence file that fails to parse
// still rules it out and leaves the type at ResTypeLast.
void DDrawPage::attachResource(const core::Storage& storage, std::string_view name) {
    if (const auto file = Locate(storage, name, ".seq")) {
        sequence_ = Sequence::Parse(file->bytes());
        if (sequence_) resourceType_ = ResTypeSeq;
    } else if (const auto file = Locate(storage, name, ".fnt")) {
        font_ = Font::Parse(file->bytes());
        if (font_) resourceType_ = ResTypeFnt;
    }
}

// Slot 0 marks a cell without a surface, and numbers above the cache's current count are passed
// over. The device is held by reference, so it must outlive the page.
DDrawPage::~DDrawPage() {
    for (const TileCell& each : cells_)
        if (each.slot != 0 && each.slot <= device_.cache().slotCount()) device_.cache().detach(each.slot);
}

void DDrawPage::uploadTile(std::uint32_t slotNumber, std::int32_t width, std::int32_t height, std::int32_t originX,
                           std::int32_t originY, bool transparent) {
    const LockedTile surface = device_.lockTile(slotNumber);
    if (!surface.pixels) return;  // drawn with whatever the surface holds
    // Only the paletted path uses the transparent flag; converted pixels are copied as they are.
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
    // The 64-bit difference may go negative when the origin lies past the page, which the next
    // check catches. On a page 200 wide, origin 128 leaves 72 columns, and the rest of the surface
    // keeps its old pixels.
    const auto lines = std::min<std::int64_t>({height, kTileSize, std::int64_t{image_.height} - originY});
    if (columns <= 0 || lines <= 0) return;
    const int bytes = device_.pixelTables().bitsPerPixel / 8;
    for (std::int64_t y = 0; y < lines; ++y)
        std::memcpy(surface.pixels + y * surface.pitch,
                    image_.pixels.data() + (originY + y) * image_.pitch + std::int64_t{originX} * bytes,
                    static_cast<std::size_t>(columns * bytes));
}

}  // namespace bm::graphics
