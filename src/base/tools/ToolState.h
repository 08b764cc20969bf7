#pragma once
// Tool state the window and tessaly-cli both need: the keyword generator's suffixes, the trends
// request counter and the signed-in flag. Lives beside the run state, not in a window.
#include <QString>
#include <QStringList>

namespace tessaly {

struct ToolState {
  ToolState();

  // The 37 keyword generator suffixes: "", "a".."z", "0".."9".
  QStringList SearchExt;
  int trendsCounter = 0;
  bool isPinterestLogin = false;
  bool doExtraAnnotationExtract = false;
};

}  // namespace tessaly
