#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Where each setting lives in the settings records; other parts of the host read and change
// these bytes in place.
namespace bm::core {

// GameSettings: 15 bytes.
inline constexpr std::size_t kGameSettingsSize = 15;
using GameSettings = std::array<std::uint8_t, kGameSettingsSize>;
inline constexpr std::size_t kGameJoystickDeviceOffset = 0;  // unsigned 32-bit little-endian
inline constexpr std::size_t kGameKeyBindingsOffset = 4;     // a virtual-key code per CtrlKey index
inline constexpr std::size_t kGameJoyBindingsOffset = 9;     // a joystick input per CtrlJoy index
inline constexpr std::size_t kGameFlagsOffset = 14;
inline constexpr std::uint8_t kGameFlagJoystick = 0x01;
inline constexpr std::uint8_t kKeyBindingNone = 255;

inline constexpr std::size_t kControlCount = 5;
inline constexpr std::size_t CtrlKeyLeft = 0;
inline constexpr std::size_t CtrlKeyRight = 1;
inline constexpr std::size_t CtrlKeyTop = 2;
inline constexpr std::size_t CtrlKeyBottom = 3;
inline constexpr std::size_t CtrlKeyFire = 4;
inline constexpr std::size_t CtrlJoyLeft = 0;
inline constexpr std::size_t CtrlJoyTop = 1;
inline constexpr std::size_t CtrlJoyRight = 2;
inline constexpr std::size_t CtrlJoyBottom = 3;
inline constexpr std::size_t CtrlJoyFire = 4;

// SoundSettings: 3 bytes.
inline constexpr std::size_t kSoundSettingsSize = 3;
using SoundSettings = std::array<std::uint8_t, kSoundSettingsSize>;
inline constexpr std::size_t kSoundEffectsVolumeOffset = 0;  // 0 to 128
inline constexpr std::size_t kSoundMusicVolumeOffset = 1;    // 0 to 128
inline constexpr std::size_t kSoundFlagsOffset = 2;
inline constexpr std::uint8_t kSoundFlagDirectSound = 0x01;
inline constexpr std::uint8_t kSoundVolumeFull = 128;

// GraphicsSettings: 2 bytes.
inline constexpr std::size_t kGraphicsSettingsSize = 2;
using GraphicsSettings = std::array<std::uint8_t, kGraphicsSettingsSize>;
inline constexpr std::size_t kGraphicsDepthOffset = 0;  // full-screen colour depth: 16, 24 or 32
inline constexpr std::size_t kGraphicsFlagsOffset = 1;
inline constexpr std::uint8_t kGraphicsFlagFullScreen = 0x01;
inline constexpr std::uint8_t kGraphicsFlagAccel3D = 0x02;
inline constexpr std::uint8_t kGraphicsFlagLighting = 0x04;

}  // namespace bm::core
