// The key codes the component's OnKeyDown hands to the host: the 16-bit
// virtual-key numbers (keypad minus 0x6D and plus 0x6B, the main keyboard's
// 0xBD and 0xBB, space 0x20, the rest as the numbers of that table go).
#include <gtest/gtest.h>

#include <string>

#include "VirtualKeyCode.h"

namespace {

using namespace wavescope;

// One row of the table: a Qt key with its modifiers and the number it must give. An Expected of 0
// stands for a key without a code. Name becomes the end of the test's name, so it must be unique
// and hold letters, digits or underscores.
struct TKeyCase {
  const char* Name;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  std::uint16_t Expected;
};

class VirtualKeyCodeOf : public ::testing::TestWithParam<TKeyCase> {};

// The modifiers go in with the key because the key alone does not decide: Key_5 gives 0x35 from
// the main keyboard and 0x65 with the keypad modifier, and Key_Minus gives 0xBD or 0x6D.
TEST_P(VirtualKeyCodeOf, GivesTheKeysNumber) {
  const TKeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyCode(c.Key, c.Modifiers), c.Expected);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Qt names a shifted key by the character it types, so underscore, plus and exclamation mark must
// lead back to the key pressed: 0xBD, 0xBB and 0x31. A plus is therefore 0x6B with the keypad
// modifier and 0xBB with Shift. Letters keep one number whether shifted or not, and Return and the
// keypad's Enter share 0x0D. The last two rows pin the answer 0 for keys outside the table.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyCodeOf,
    ::testing::Values(TKeyCase{"KeypadMinus", Qt::Key_Minus, kKeypad, 0x6D},
                      TKeyCase{"KeypadPlus", Qt::Key_Plus, kKeypad, 0x6B},
                      TKeyCase{"MainMinus", Qt::Key_Minus, kNone, 0xBD},
                      TKeyCase{"MainUnderscoreIsTheMinusKey", Qt::Key_Underscore, kShift, 0xBD},
                      TKeyCase{"MainEqual", Qt::Key_Equal, kNone, 0xBB},
                      TKeyCase{"MainPlusIsTheEqualKey", Qt::Key_Plus, kShift, 0xBB},
                      TKeyCase{"Space", Qt::Key_Space, kNone, 0x20},
                      TKeyCase{"LetterA", Qt::Key_A, kNone, 0x41},
                      TKeyCase{"ShiftedLetterZ", Qt::Key_Z, kShift, 0x5A},
                      TKeyCase{"Digit5", Qt::Key_5, kNone, 0x35},
                      TKeyCase{"KeypadDigit5", Qt::Key_5, kKeypad, 0x65},
                      TKeyCase{"ExclamationIsTheKey1", Qt::Key_Exclam, kShift, 0x31},
                      TKeyCase{"F1", Qt::Key_F1, kNone, 0x70},
                      TKeyCase{"F12", Qt::Key_F12, kNone, 0x7B},
                      TKeyCase{"Left", Qt::Key_Left, kNone, 0x25},
                      TKeyCase{"Down", Qt::Key_Down, kNone, 0x28},
                      TKeyCase{"PageUp", Qt::Key_PageUp, kNone, 0x21},
                      TKeyCase{"KeypadHomeWithoutNumLock", Qt::Key_Home, kKeypad, 0x24},
                      TKeyCase{"Return", Qt::Key_Return, kNone, 0x0D},
                      TKeyCase{"KeypadEnter", Qt::Key_Enter, kKeypad, 0x0D},
                      TKeyCase{"Escape", Qt::Key_Escape, kNone, 0x1B},
                      TKeyCase{"Delete", Qt::Key_Delete, kNone, 0x2E},
                      TKeyCase{"KeypadMultiply", Qt::Key_Asterisk, kKeypad, 0x6A},
                      TKeyCase{"KeypadDivide", Qt::Key_Slash, kKeypad, 0x6F},
                      TKeyCase{"KeypadDecimal", Qt::Key_Period, kKeypad, 0x6E},
                      TKeyCase{"MainSlash", Qt::Key_Slash, kNone, 0xBF},
                      TKeyCase{"MediaKeyHasNoCode", Qt::Key_MediaPlay, kNone, 0},
                      TKeyCase{"AccentedLetterHasNoCode", Qt::Key_Eacute, kNone, 0}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
