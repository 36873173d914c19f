// The text form of a GUID: 38 characters, "{" then 8, 4, 4, 4 and 12
// upper-case hexadecimal digits separated by hyphens, then "}". Data1 to Data3
// are written as numbers; Data4 as its eight bytes in order (two of them
// before the last hyphen).
#pragma once

#include <QString>

#include "PathfinchRecords.h"

QString GUIDToString(const TGUID& guid);

// Parses the text form (hexadecimal digits of either case); throws
// std::invalid_argument for any other text.
TGUID StringToGUID(const QString& text);
