// The waveform component's key codes: the 16-bit virtual-key numbers that its
// OnKeyDown event hands to the host (0x20 space, 0x25 ... 0x28 the arrows,
// 0x41 ... 0x5A the letters, 0x6D and 0x6B the keypad's minus and plus, 0xBD
// and 0xBB the main keyboard's), made from a Qt key and its modifiers.
//
//   std::uint16_t code = VirtualKeyCode(event->key(), event->modifiers());
//
// The keypad is told apart by Qt::KeypadModifier. Shifted symbols of the US
// layout give their key's code ('!' is the key 1, '_' the minus key). A key
// without a code gives 0, which the component treats as no key.
#pragma once

#include <Qt>

#include <cstdint>

namespace wavescope {

inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_ADD = 0x6B;       // keypad plus
inline constexpr std::uint16_t VK_SUBTRACT = 0x6D;  // keypad minus
inline constexpr std::uint16_t VK_OEM_PLUS = 0xBB;  // the main keyboard's = + key
inline constexpr std::uint16_t VK_OEM_MINUS = 0xBD;  // the main keyboard's - _ key

std::uint16_t VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers);

}  // namespace wavescope
