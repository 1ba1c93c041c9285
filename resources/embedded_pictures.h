#pragma once
#include <cstdint>
#include <span>

// The PNG files of resources/, built into the executable.
namespace bm::resources {

// The program's icon (256 x 256).
std::span<const std::uint8_t> iconPng();
// The About page's picture of the game.
std::span<const std::uint8_t> aboutPng();

}  // namespace bm::resources
