// The pages the Help menu opens in the default browser: the program's home
// page, and its privacy policy, a text file shipped beside the executable.
#pragma once

#include <QUrl>

inline constexpr char kHomePageAddress[] = "https://stellbrook.quorvel.example/";
inline constexpr char kPrivacyPolicyFileName[] = "PrivacyPolicy.txt";

// The privacy policy beside the running executable, as a file URL.
QUrl PrivacyPolicyUrl();
