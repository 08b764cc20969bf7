/*
 * Text helpers for the embedded browsers. A script returns the page markup as JSON string text,
 * and CleanPageSource undoes the escapes listed in its header. CollectPageLinks extracts links
 * from that source, and NewLinkLines keeps only those the list does not hold yet, ignoring letter
 * case. The title, link-kind and address helpers feed the browser's own controls.
 */
#include "browser/PageSource.h"

#include "collectors/PinLinkExtraction.h"
#include "core/TextHelpers.h"

#include <QSet>

namespace tessaly {

QString PageSourceScript() {
  // JSON.stringify gives the same escaped string text on every engine, so one cleaning serves all.
  // A document still being replaced has no root yet; its reading is empty.
  return QStringLiteral(
      "(function(){var h=document.getElementsByTagName(\"html\")[0];return h?JSON.stringify(h.innerHTML):\"\";})();");
}

QString CleanPageSource(const QString& scriptResult) {
  QString s = scriptResult;
  // Only these escapes are undone; any other escape stays in the text as it is.
  s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
  s.remove(QStringLiteral("\\n"));
  s.remove(QStringLiteral("\\t"));
  s.replace(QStringLiteral("\\u003C"), QStringLiteral("<"));
  // The quote at each end is removed separately, so an empty reading, whether "" or nothing at
  // all, ends up empty.
  if (s.startsWith(QLatin1Char('"'))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('"'))) s.chop(1);
  return s;
}

QStringList LinkKindCaptions() {
  return {QStringLiteral("Pins and Ads"), QStringLiteral("Pins Only"), QStringLiteral("Ads Only"),
          QStringLiteral("Boards"), QStringLiteral("Users")};
}

QString LinkKindText(int index) {
  static const QStringList words = {QStringLiteral("both"), QStringLiteral("pins"), QStringLiteral("ads"),
                                    QStringLiteral("boards"), QStringLiteral("users")};
  // For example, LinkKindText(3) gives "boards", and LinkKindText(-1) gives "both".
  return words.value(index, words.first());
}

int CollectPageLinks(const QString& source, const QString& kindText, const QString& siteRoot, QStringList& lines) {
  if (source.isEmpty()) return 0;
  QStringList found;
  ExtractPinterestLinks(source, found, kindText, siteRoot);
  // Duplicates are tested both against the lines already held and within the new batch, so each
  // link is appended once.
  const QStringList fresh = NewLinkLines(lines, found);
  lines << fresh;
  return int(fresh.size());
}

int CountLinkLines(const QString& memoText) {
  int n = 0;
  for (const QStringView line : QStringView(memoText).split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) ++n;
  return n;
}

QStringList NewLinkLines(const QStringList& existing, const QStringList& incoming) {
  QSet<QString> seen;
  seen.reserve(existing.size() + incoming.size());
  // Keys are trimmed and case-folded, so an existing " A/pin/1 " blocks an incoming "a/pin/1".
  for (const QString& line : existing) seen.insert(line.trimmed().toCaseFolded());
  QStringList fresh;
  for (const QString& line : incoming) {
    const QString t = line.trimmed();
    if (t.isEmpty()) continue;
    const QString key = t.toCaseFolded();
    if (seen.contains(key)) continue;
    seen.insert(key);
    fresh << t;
  }
  return fresh;
}

QString PageTitleLabel(const QString& source) {
  const QString lower = AsciiLower(source);
  const qsizetype tag = lower.indexOf(QLatin1String("<title"));
  if (tag < 0) return {};
  // The search for '>' starts at "<title", which skips any attributes of the tag.
  const qsizetype open = source.indexOf(QLatin1Char('>'), tag);
  if (open < 0) return {};
  const qsizetype close = source.indexOf(QLatin1Char('<'), open + 1);
  // With no '<' after the title, the rest of the source is taken.
  const QString title = MyTrim(close < 0 ? source.mid(open + 1) : source.mid(open + 1, close - open - 1));
  if (title.size() <= 80) return title;
  QString label;
  // For example, nine ten-letter words (98 characters) stop after the eighth word: 8 × 11 = 88
  // characters, which trims to 87.
  for (const QString& word : title.split(QLatin1Char(' '))) {
    label += word + QLatin1Char(' ');
    if (label.size() > 80) break;
  }
  return MyTrim(label);
}

QString NavigableAddress(const QString& typed) {
  const QString address = MyTrim(typed);
  if (address.isEmpty()) return {};
  if (!address.toLower().contains(QLatin1String("http"))) return QStringLiteral("http://") + address;
  return address;
}

}  // namespace tessaly
