/*
 * Fills the suffix list once, in fixed order: the empty suffix, then the letters, then the digits.
 */
#include "tools/ToolState.h"

namespace tessaly {

ToolState::ToolState() {
  SearchExt.reserve(37);
  SearchExt << QString();
  for (char c = 'a'; c <= 'z'; ++c) SearchExt << QString(QLatin1Char(c));
  for (char c = '0'; c <= '9'; ++c) SearchExt << QString(QLatin1Char(c));
}

}  // namespace tessaly
