#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font_file.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/paletted_image.h"
#include "graphics/sequence_file.h"
#include "graphics/video_device.h"
#include "core/storage.h"

namespace bm::graphics {

enum PageType : std::uint8_t { PageTypePng8 = 0, PageTypeJpg32 = 1, PageTypeLast = 2 };
enum ResourceType : std::uint8_t { ResTypeSeq = 0, ResTypeFnt = 1, ResTypeLast = 2 };

// One decoded image kept in memory in the form its 128 x 128 tiles are uploaded from, with the
// sequence or font file found under the same name.
class DDrawPage {
public:
    // Loads "NAME.png", else "NAME.jpg" (language variant first), and attaches "NAME.seq" or
    // "NAME.fnt" when present (a damaged one is left off). Nothing when the device is closed or no image is found or decodes.
    // `problems` collects, for a game maker, why no page was made or what was left off: the
    // file's name and the reason, one text each.
    static std::unique_ptr<DDrawPage> Make(const core::Storage& storage, std::string_view name, VideoDevice& device,
                                           std::vector<std::string>* problems = nullptr);

    DDrawPage(const DDrawPage&) = delete;
    DDrawPage& operator=(const DDrawPage&) = delete;
    // Unlinks every cell still holding a slot; the surfaces stay in the cache.
    ~DDrawPage();

    // Writes the tile at the page origin into the slot's surface (width x height pixels); with
    // `transparent`, index 0 of a paletted page becomes the key.
    void uploadTile(std::uint32_t slotNumber, std::int32_t width, std::int32_t height, std::int32_t originX,
                    std::int32_t originY, bool transparent);

    std::uint32_t width() const { return image_.width; }
    std::uint32_t height() const { return image_.height; }
    std::uint32_t pitch() const { return image_.pitch; }
    PageType pageType() const { return pageType_; }
    ResourceType resourceType() const { return resourceType_; }
    // Set when the resource type says so.
    const Sequence* sequence() const { return sequence_ ? &*sequence_ : nullptr; }
    const Font* font() const { return font_ ? &*font_ : nullptr; }
    VideoDevice& device() const { return device_; }
    const std::vector<std::uint8_t>& pixels() const { return image_.pixels; }
    const std::array<std::uint32_t, 256>& palette() const { return image_.palette; }
    const std::array<std::uint32_t, 256>& convertedPalette() const { return converted_; }
    std::uint32_t columns() const { return (image_.width + kTileSize - 1) / kTileSize; }
    std::uint32_t rows() const { return (image_.height + kTileSize - 1) / kTileSize; }
    TileCell& cell(std::uint32_t column, std::uint32_t row) { return cells_[row * columns() + column]; }

private:
    explicit DDrawPage(VideoDevice& device) : device_(device) {}
    bool loadImage(const core::Storage& storage, std::string_view name, std::vector<std::string>* problems);
    void takePaletted(PalettedImage image);
    void takeConverted(ConvertedImage image);
    void copyConvertedTile(const LockedTile& surface, std::int32_t width, std::int32_t height, std::int32_t originX,
                           std::int32_t originY) const;
    void attachResource(const core::Storage& storage, std::string_view name, std::vector<std::string>* problems);
    bool dithers() const;

    VideoDevice& device_;
    PageType pageType_ = PageTypeLast;
    ResourceType resourceType_ = ResTypeLast;
    std::optional<Sequence> sequence_;
    std::optional<Font> font_;
    // Paletted pages use all of it; converted pages only the size, pitch and pixels.
    PalettedImage image_;
    std::array<std::uint32_t, 256> converted_{};
    std::vector<TileCell> cells_;
};

}  // namespace bm::graphics
