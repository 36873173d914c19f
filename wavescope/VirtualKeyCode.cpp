/*
 * Maps a Qt key to a 16-bit code in two ways: digits, letters and function keys are computed from
 * their position in Qt's consecutive ranges, and the rest are looked up in two constant tables.
 * The keypad table is consulted before the general one, because the same Qt key can stand in both
 * with different codes. There is no state, so the result depends on the arguments alone.
 */
#include "VirtualKeyCode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wavescope {

namespace {

using TKeyCode = std::pair<int, std::uint16_t>;

// Keys whose code does not depend on the keypad.
constexpr std::array kKeys{
    TKeyCode{Qt::Key_Backspace, 0x08},  TKeyCode{Qt::Key_Tab, 0x09},        TKeyCode{Qt::Key_Backtab, 0x09},
    TKeyCode{Qt::Key_Clear, 0x0C},      TKeyCode{Qt::Key_Return, 0x0D},     TKeyCode{Qt::Key_Enter, 0x0D},
    TKeyCode{Qt::Key_Shift, 0x10},      TKeyCode{Qt::Key_Control, 0x11},    TKeyCode{Qt::Key_Alt, 0x12},
    TKeyCode{Qt::Key_Pause, 0x13},      TKeyCode{Qt::Key_CapsLock, 0x14},   TKeyCode{Qt::Key_Escape, 0x1B},
    TKeyCode{Qt::Key_Space, VK_SPACE},  TKeyCode{Qt::Key_PageUp, 0x21},     TKeyCode{Qt::Key_PageDown, 0x22},
    TKeyCode{Qt::Key_End, 0x23},        TKeyCode{Qt::Key_Home, 0x24},       TKeyCode{Qt::Key_Left, 0x25},
    TKeyCode{Qt::Key_Up, 0x26},         TKeyCode{Qt::Key_Right, 0x27},      TKeyCode{Qt::Key_Down, 0x28},
    TKeyCode{Qt::Key_Print, 0x2C},      TKeyCode{Qt::Key_Insert, 0x2D},     TKeyCode{Qt::Key_Delete, 0x2E},
    TKeyCode{Qt::Key_Meta, 0x5B},       TKeyCode{Qt::Key_Menu, 0x5D},       TKeyCode{Qt::Key_NumLock, 0x90},
    TKeyCode{Qt::Key_ScrollLock, 0x91},
    // The US layout's punctuation keys, unshifted and shifted.
    TKeyCode{Qt::Key_Semicolon, 0xBA},  TKeyCode{Qt::Key_Colon, 0xBA},      TKeyCode{Qt::Key_Equal, VK_OEM_PLUS},
    TKeyCode{Qt::Key_Plus, VK_OEM_PLUS}, TKeyCode{Qt::Key_Comma, 0xBC},     TKeyCode{Qt::Key_Less, 0xBC},
    TKeyCode{Qt::Key_Minus, VK_OEM_MINUS}, TKeyCode{Qt::Key_Underscore, VK_OEM_MINUS},
    TKeyCode{Qt::Key_Period, 0xBE},     TKeyCode{Qt::Key_Greater, 0xBE},    TKeyCode{Qt::Key_Slash, 0xBF},
    TKeyCode{Qt::Key_Question, 0xBF},   TKeyCode{Qt::Key_QuoteLeft, 0xC0},  TKeyCode{Qt::Key_AsciiTilde, 0xC0},
    TKeyCode{Qt::Key_BracketLeft, 0xDB}, TKeyCode{Qt::Key_BraceLeft, 0xDB}, TKeyCode{Qt::Key_Backslash, 0xDC},
    TKeyCode{Qt::Key_Bar, 0xDC},        TKeyCode{Qt::Key_BracketRight, 0xDD}, TKeyCode{Qt::Key_BraceRight, 0xDD},
    TKeyCode{Qt::Key_Apostrophe, 0xDE}, TKeyCode{Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits of the US layout.
    TKeyCode{Qt::Key_Exclam, 0x31},     TKeyCode{Qt::Key_At, 0x32},         TKeyCode{Qt::Key_NumberSign, 0x33},
    TKeyCode{Qt::Key_Dollar, 0x34},     TKeyCode{Qt::Key_Percent, 0x35},    TKeyCode{Qt::Key_AsciiCircum, 0x36},
    TKeyCode{Qt::Key_Ampersand, 0x37},  TKeyCode{Qt::Key_Asterisk, 0x38},   TKeyCode{Qt::Key_ParenLeft, 0x39},
    TKeyCode{Qt::Key_ParenRight, 0x30},
};

// The keypad's own codes; its navigation keys (NumLock off) keep the codes above.
constexpr std::array kKeypadKeys{
    TKeyCode{Qt::Key_Asterisk, 0x6A}, TKeyCode{Qt::Key_Plus, VK_ADD},   TKeyCode{Qt::Key_Minus, VK_SUBTRACT},
    TKeyCode{Qt::Key_Period, 0x6E},   TKeyCode{Qt::Key_Comma, 0x6E},    TKeyCode{Qt::Key_Slash, 0x6F},
};

// Linear search that returns the first match, or 0 when the key is absent. The caller reads 0 as
// "not found", so no table entry may have 0 as its code.
template <std::size_t N>
std::uint16_t Find(const std::array<TKeyCode, N>& table, int key) {
  const auto it = std::find_if(table.begin(), table.end(), [key](const TKeyCode& entry) { return entry.first == key; });
  return it == table.end() ? 0 : it->second;
}

}  // namespace

// Only the keypad flag of the modifiers counts. Shift has already changed the Qt key: on a US
// layout Shift+7 arrives as Key_Ampersand, whose table entry gives 0x37, the same as a plain 7.
std::uint16_t VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Qt's digit keys equal their character codes, so a main 7 gives 0x37, while a keypad 7 gives
  // 0x60 + 7 = 0x67.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<std::uint16_t>(keypad ? 0x60 + (key - Qt::Key_0) : key);
  // Qt's letter keys carry the upper-case character, as the codes do.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(key);
  // F5 gives 0x70 + 4 = 0x74, and F24, the last one covered, 0x87.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
  if (keypad) {
    // Must come before the general lookup, or a keypad asterisk would give 0x38 instead of 0x6A. A
    // keypad key missing from this table falls through: the keypad's Enter finds 0x0D below.
    if (const std::uint16_t code = Find(kKeypadKeys, key)) return code;
  }
  return Find(kKeys, key);
}

}  // namespace wavescope
