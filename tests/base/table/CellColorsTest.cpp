/*
 * Checks that GetContrastColorHex gives black text on light backgrounds and white on dark ones,
 * for three- and six-digit colours in either letter case.
 */
#include "table/CellColors.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(CellColors, ContrastTextIsDarkOnLightAndLightOnDark) {
  const struct { const char* color; const char* text; } contrast[] = {
      {"#FFF", "#000000"}, {"#ffffff", "#000000"}, {"#000", "#ffffff"}, {"#000000", "#ffffff"},
      {"#1a1a1a", "#ffffff"}, {"#ffcc00", "#000000"}, {"#a1b2c3", "#000000"}, {"#0000ff", "#ffffff"}};
  for (const auto& c : contrast) EXPECT_EQ(GetContrastColorHex(QLatin1String(c.color)), QLatin1String(c.text)) << c.color;
}
