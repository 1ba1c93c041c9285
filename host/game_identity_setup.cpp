/*
 * Applies the game description found in the archives to the host. AdoptGameIdentity parses the
 * text, loads the icon if one is named, and only then changes the host, so a bad description or
 * icon leaves the identity, the settings files and the window's look untouched.
 */
#include "host/game_identity_setup.h"

#include <optional>
#include <string_view>

#include "graphics/png_decoder.h"

namespace bm::host {

namespace {

// Larger icons only cost memory: window managers scale them down to a few dozen pixels.
constexpr std::uint32_t kMaxIconSide = 512;

// A page's PNG as window-icon pixels. Pages are palette or greyscale images; greyscale ones and
// palettes without tRNS are opaque.
std::optional<platform::IconImage> IconFromPage(const core::Storage& storage, const std::string& page,
                                                std::string& reason) {
    // Each return of nullopt below sets `reason`, which is how the caller tells a failed icon from
    // one that was never asked for.
    core::StorageFile file;
    const std::string name = page + ".png";
    if (!storage.locate(name, false, file)) {
        reason = "icon: no " + name + " in the archives";
        return std::nullopt;
    }
    const std::optional<graphics::PalettedImage> image = graphics::DecodePng(file.bytes());
    if (!image) {
        reason = "icon: " + name + " is not an 8-bit palette or greyscale PNG, or is damaged";
        return std::nullopt;
    }
    if (image->width > kMaxIconSide || image->height > kMaxIconSide) {
        reason = "icon: " + name + " is larger than 512 x 512";
        return std::nullopt;
    }
    platform::IconImage icon;
    icon.width = static_cast<int>(image->width);
    icon.height = static_cast<int>(image->height);
    icon.rgba.reserve(static_cast<std::size_t>(image->width) * image->height * 4);
    for (std::uint32_t y = 0; y < image->height; ++y) {
        for (std::uint32_t x = 0; x < image->width; ++x) {
            // Rows are `pitch` apart, which need not equal the width. An entry holds red in its
            // top byte and alpha in its lowest: 0x11223344 gives 11 22 33, then 44 with
            // transparency or FF without.
            const std::uint32_t entry = image->palette[image->pixels[y * image->pitch + x]];
            icon.rgba.push_back(static_cast<std::uint8_t>(entry >> 24));
            icon.rgba.push_back(static_cast<std::uint8_t>(entry >> 16));
            icon.rgba.push_back(static_cast<std::uint8_t>(entry >> 8));
            icon.rgba.push_back(image->transparency ? static_cast<std::uint8_t>(entry) : 0xFF);
        }
    }
    return icon;
}

}  // namespace

std::string AdoptGameIdentity(AppHost& host) {
    core::StorageFile file;
    // Having no description is not an error, so this returns the same empty string as success.
    if (!host.storage.locate(kGameDescriptionFile, false, file)) return {};
    const std::string_view text(reinterpret_cast<const char*>(file.data), file.size);
    GameIdentity identity;
    std::string reason = ReadGameDescription(text, identity);
    std::optional<platform::IconImage> icon;
    // Skipped after a parse failure, so that the first reason is the one reported.
    if (reason.empty() && !identity.iconPage.empty()) icon = IconFromPage(host.storage, identity.iconPage, reason);
    if (!reason.empty()) return std::string(kGameDescriptionFile) + ": " + reason;
    host.identity = std::move(identity);
    // `identity` has been moved from, so the lines from here on read host.identity.
    host.platform.nameSettingsFiles(host.identity.settingsName);
    host.platform.windowSystem().setGameLook(host.identity.title, icon ? std::move(*icon) : platform::IconImage{});
    return {};
}

}  // namespace bm::host
