#pragma once
// The system clipboard as the tools use it: trimmed text in, trimmed text out. Without a
// clipboard service (no application object) both do nothing and paste gives "".
#include <QString>

namespace tessaly::gui {

void CopyToClip(const QString& text);
QString PasteFromClip();

}  // namespace tessaly::gui
