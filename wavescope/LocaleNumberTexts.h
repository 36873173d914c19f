// The display's number texts (model/FloatFormat.h) taken from a Qt locale:
// decimal and thousand separators, the currency symbol and where it stands.
// The widget applies the user's locale when it is made and on a locale
// change.
#pragma once

class QLocale;

namespace wavescope {

void ApplyLocaleNumberTexts(const QLocale& locale);

}  // namespace wavescope
