// MillisecondsToTimeText: the time text of the file list and of every text
// of the waveform view, hours (at least two digits), minutes and seconds (two
// digits each) separated by ":", then "." and hundredths (truncated).
//
//   MillisecondsToTimeText(3723456) == u"01:02:03.45"
//
// 4294967295 (2^32 - 1, what a failed 32-bit time gives) counts as 0. A
// negative time gives its parts' signs as they fall (-1000: "00:00:-1.00").
#pragma once

#include <cstdint>
#include <string>

std::u16string MillisecondsToTimeText(std::int64_t milliseconds);
