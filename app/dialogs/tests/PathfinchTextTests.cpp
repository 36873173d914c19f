// Texts of the dialog component: style names and the GUID's text form.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "GUIDText.h"
#include "PathfinchDefs.h"

namespace {

// An empty name is the expected answer for a number that has no style.
struct StyleCase {
  TPNStyle style;
  const char* name;
};

class StyleNameTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleNameTest, StyleHasItsDisplayName) {
  EXPECT_EQ(PNStyleToString(GetParam().style), QString::fromLatin1(GetParam().name));
}

// The last two cases lie outside the enumeration: 36 is the first number after
// pnsWindows10SlateGray (35), and 255 is the largest a one-byte style can hold. Both must give an
// empty text and not read past the names.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleNameTest,
    ::testing::Values(StyleCase{pnsWindows, "Windows"}, StyleCase{pnsAquaLightSlate, "Aqua Light Slate"},
                      StyleCase{pnsCobaltXEMedia, "Cobalt XEMedia"}, StyleCase{pnsGlossy, "Glossy"},
                      StyleCase{pnsLavenderClassico, "Lavender Classico"},
                      StyleCase{pnsSmokeyQuartzKamri, "Smokey Quartz Kamri"},
                      StyleCase{pnsWindows10, "Windows10"}, StyleCase{pnsTurquoiseGray, "Turquoise Gray"},
                      StyleCase{pnsWindows10SlateGray, "Windows10 SlateGray"},
                      StyleCase{static_cast<TPNStyle>(36), ""}, StyleCase{static_cast<TPNStyle>(255), ""}));

// A plain TEST may share the fixture's name here, since the parameterized cases register under the
// prefixed suite name Styles/StyleNameTest.
TEST(StyleNameTest, StylesKeepTheirNumbers) {
  // The library receives the number, so the order is part of the contract.
  EXPECT_EQ(pnsAquaLightSlate, 4);
  EXPECT_EQ(pnsGlossy, 12);
  EXPECT_EQ(pnsSky, 24);
  EXPECT_EQ(pnsWindows10SlateGray, 35);
  EXPECT_EQ(sizeof(TPNStyle), 1u);
}

// The first three groups are read as numbers, while the last two groups, 999A and 8FC0B620C089,
// fill Data4 byte by byte in the order they are written.
TEST(GUIDTextTest, ProgramGUIDParsesIntoItsFieldsAndPrintsBackUnchanged) {
  const QString text = QStringLiteral("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");
  const TGUID guid = StringToGUID(text);
  EXPECT_EQ(guid.Data1, 0xC1A0B228u);
  EXPECT_EQ(guid.Data2, 0x6935u);
  EXPECT_EQ(guid.Data3, 0x4C7Cu);
  const std::array<std::uint8_t, 8> data4 = {0x99, 0x9A, 0x8F, 0xC0, 0xB6, 0x20, 0xC0, 0x89};
  EXPECT_EQ(std::memcmp(guid.Data4, data4.data(), 8), 0);
  EXPECT_EQ(GUIDToString(guid), text);
}

TEST(GUIDTextTest, LowerCaseDigitsAreReadAndWrittenUpperCase) {
  EXPECT_EQ(GUIDToString(StringToGUID("{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}")),
            "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
  EXPECT_EQ(GUIDToString(TGUID{}), "{00000000-0000-0000-0000-000000000000}");
}

class BadGUIDTextTest : public ::testing::TestWithParam<const char*> {};

// The setter must parse before it stores: after the exception the dialog still has the GUID it was
// given first.
TEST_P(BadGUIDTextTest, IsRefusedAndLeavesTheDialogsGUID) {
  EXPECT_THROW(StringToGUID(QString::fromLatin1(GetParam())), std::invalid_argument);
  TPathfinch dialog;
  dialog.SetDialogGUID("{C1A0B228-6935-4C7C-999A-8FC0B620C089}");
  EXPECT_THROW(dialog.SetDialogGUID(QString::fromLatin1(GetParam())), std::invalid_argument);
  EXPECT_EQ(dialog.DialogGUID(), "{C1A0B228-6935-4C7C-999A-8FC0B620C089}");
}

// A valid text has 38 characters: 32 hex digits, four hyphens and two braces. Each case breaks one
// rule: empty, no braces, a digit short, a digit too many, a G among the digits, a plus for a
// hyphen, a hyphen one place late with the length still right, and round brackets.
INSTANTIATE_TEST_SUITE_P(Texts, BadGUIDTextTest,
                         ::testing::Values("", "C1A0B228-6935-4C7C-999A-8FC0B620C089",
                                           "{C1A0B228-6935-4C7C-999A-8FC0B620C08}",
                                           "{C1A0B228-6935-4C7C-999A-8FC0B620C0899}",
                                           "{C1A0B228-6935-4C7C-999A-8FC0B620C08G}",
                                           "{C1A0B228+6935-4C7C-999A-8FC0B620C089}",
                                           "{C1A0B228-6935-4C7C-999A8-FC0B620C089}",
                                           "(C1A0B228-6935-4C7C-999A-8FC0B620C089)"));

}  // namespace
