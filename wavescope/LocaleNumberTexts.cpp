#include "LocaleNumberTexts.h"

#include <QLocale>
#include <QString>

#include "model/FloatFormat.h"

namespace wavescope {

void ApplyLocaleNumberTexts(const QLocale& locale) {
  SetDecimalSeparator(locale.decimalPoint().toStdString());
  TNumberTexts texts;
  texts.ThousandSeparator = locale.groupSeparator().toStdString();
  texts.CurrencyString = locale.currencySymbol().toStdString();
  // Where the locale puts its symbol and whether a space stands between:
  // read off the way it writes one unit.
  const QString one = locale.toCurrencyString(1.0);
  const qsizetype symbol = one.indexOf(locale.currencySymbol());
  const qsizetype digit = one.indexOf(locale.toString(1));
  texts.CurrencyBefore = symbol < 0 || digit < 0 || symbol < digit;
  for (const QChar space : {QChar(u' '), QChar(u'\u00A0'), QChar(u'\u202F')})
    if (one.contains(space)) texts.CurrencySpace = QString(space).toStdString();
  SetNumberTexts(texts);
}

}  // namespace wavescope
