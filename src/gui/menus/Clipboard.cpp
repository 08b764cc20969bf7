/*
 * Copies and pastes trimmed plain text through the system clipboard; without a GUI application,
 * copying does nothing and pasting returns an empty string.
 */
#include "menus/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tessaly::gui {

namespace {
QClipboard* clipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }
}  // namespace

void CopyToClip(const QString& text) {
  if (QClipboard* cb = clipboard()) cb->setText(text.trimmed());
}

QString PasteFromClip() {
  QClipboard* cb = clipboard();
  return cb ? cb->text().trimmed() : QString();
}

}  // namespace tessaly::gui
