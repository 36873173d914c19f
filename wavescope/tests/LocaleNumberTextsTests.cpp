// The number texts of the captions in the user's locale: Qt's own locale
// data (no system locales needed), the texts written by hand.
#include <QLocale>

#include <gtest/gtest.h>

#include <string>

#include "LocaleNumberTexts.h"
#include "model/FloatFormat.h"

namespace {

using namespace wavescope;

struct TLocaleCase {
  const char* Locale;
  const char* General;   // 1234.5 at 6 digits
  const char* Number;    // 1234567.891 at 10 digits, 2 decimals
  const char* Currency;  // -2.5 at 4 digits, 2 decimals
};

class LocaleNumberTextsTable : public testing::TestWithParam<TLocaleCase> {
 protected:
  void TearDown() override { ApplyLocaleNumberTexts(QLocale::c()); }
};

TEST_P(LocaleNumberTextsTable, TheCaptionsWriteNumbersAsTheLocaleDoes) {
  ApplyLocaleNumberTexts(QLocale(QString::fromLatin1(GetParam().Locale)));
  EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffGeneral, 6, 4), GetParam().General);
  EXPECT_EQ(FloatToStrF(1234567.891, TFloatFormat::ffNumber, 10, 2), GetParam().Number);
  EXPECT_EQ(FloatToStrF(-2.5, TFloatFormat::ffCurrency, 4, 2), GetParam().Currency);
}

INSTANTIATE_TEST_SUITE_P(Table, LocaleNumberTextsTable,
                         testing::Values(TLocaleCase{"en_US", "1234.5", "1,234,567.89", "-$2.50"},
                                         TLocaleCase{"de_DE", "1234,5", "1.234.567,89", "-2,50\u00A0\u20AC"},
                                         TLocaleCase{"ja_JP", "1234.5", "1,234,567.89", "-\uFFE52.50"}));

}  // namespace
