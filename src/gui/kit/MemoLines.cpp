#include "kit/MemoLines.h"

#include "table/Transfer.h"

#include <QPlainTextEdit>

namespace tessaly::gui {

int appendLines(QPlainTextEdit* memo, const QStringList& items, bool dedupe) {
  if (!memo) return 0;
  // The editor keeps its lines with "\n"; CR LF would leave stray carriage returns in its text.
  const QString lineBreak = QStringLiteral("\n");
  const QString text = memo->toPlainText();
  if (!dedupe) {
    if (items.isEmpty()) return 0;
    memo->setPlainText(tessaly::AppendedMemoText(text, items, lineBreak));
    return int(items.size());
  }
  QStringList lines = text.split(lineBreak);
  // A final line break is no line of its own: new lines follow the last text directly.
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  int added = 0;
  const QStringList merged = tessaly::MergedMemoLines(lines, items, &added);
  if (added > 0) memo->setPlainText(merged.join(lineBreak));
  return added;
}

}  // namespace tessaly::gui
