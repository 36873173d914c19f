/*
 * Turns a style value into its display name by using the value as an index into a table, so the
 * names must stand in the enumeration's order.
 */
#include "PathfinchStyle.h"

#include <array>

namespace {

constexpr std::array<const char*, 36> kStyleNames = {
    "Windows",          "Amakrits",          "Amethyst Kamri",      "Aqua Graphite",
    "Aqua Light Slate", "Auric",             "Carbon",              "Charcoal Dark Slate",
    "Cobalt XEMedia",   "Cyan Dusk",         "Cyan Night",          "Emerald Light Slate",
    "Glossy",           "Glow",              "Golden Graphite",     "Iceberg Classico",
    "Lavender Classico", "Light",            "Luna",                "Obsidian",
    "Onyx Blue",        "Ruby Graphite",     "Sapphire Kamri",      "Silver",
    "Sky",              "Slate Classico",    "Smokey Quartz Kamri", "Tablet Dark",
    "Tablet Light",     "Turquoise Gray",    "Windows10",           "Windows10 Blue",
    "Windows10 Dark",   "Windows10 Green",   "Windows10 Purple",    "Windows10 SlateGray",
};
// The last enumerator is 35, so 36 names are needed. Inserting a style before it without a name
// stops the build; two swapped names do not.
static_assert(kStyleNames.size() == pnsWindows10SlateGray + 1);

}  // namespace

QString PNStyleToString(TPNStyle Style) {
  const auto n = static_cast<std::size_t>(Style);
  return n < kStyleNames.size() ? QString::fromLatin1(kStyleNames[n]) : QString();
}
