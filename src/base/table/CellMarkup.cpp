#include "CellMarkup.h"

namespace tessaly {
namespace {

// Reads attribute `name` from a tag's inside text (between "<" and ">"), quoted or bare.
QString attribute(QStringView tag, QLatin1String name) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = tag.indexOf(name, from, Qt::CaseInsensitive);
    if (at < 0) return {};
    from = at + name.size();
    // Must be a whole attribute name: preceded by a blank, followed by "=".
    if (at == 0 || !tag[at - 1].isSpace()) continue;
    qsizetype p = from;
    while (p < tag.size() && tag[p].isSpace()) ++p;
    if (p >= tag.size() || tag[p] != QLatin1Char('=')) continue;
    ++p;
    while (p < tag.size() && tag[p].isSpace()) ++p;
    if (p >= tag.size()) return {};
    const QChar q = tag[p];
    if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
      const qsizetype end = tag.indexOf(q, p + 1);
      if (end < 0) return {};
      return tag.mid(p + 1, end - p - 1).toString();
    }
    qsizetype end = p;
    while (end < tag.size() && !tag[end].isSpace()) ++end;
    return tag.mid(p, end - p).toString();
  }
}

bool startsWithTag(QStringView text, qsizetype at, QLatin1String tagName) {
  // "<a " / "<a>" / "<font ..."
  if (at + 1 + tagName.size() > text.size()) return false;
  if (text.mid(at + 1, tagName.size()).compare(tagName, Qt::CaseInsensitive) != 0) return false;
  const qsizetype after = at + 1 + tagName.size();
  return after < text.size() && (text[after].isSpace() || text[after] == QLatin1Char('>'));
}

}  // namespace

QString CellMarkup::firstLink() const {
  for (const auto& s : spans)
    if (!s.link.isEmpty()) return s.link;
  return {};
}

quint32 parseHtmlColor(const QString& text) {
  QString t = text.trimmed();
  if (!t.startsWith(QLatin1Char('#'))) return 0;
  t = t.mid(1);
  if (t.size() == 3) {
    const QChar d[] = {t[0], t[0], t[1], t[1], t[2], t[2]};
    t = QString(d, 6);
  }
  if (t.size() != 6) return 0;
  bool ok = false;
  const uint rgb = t.toUInt(&ok, 16);
  return ok ? (0xFF000000u | rgb) : 0;
}

std::shared_ptr<const CellMarkup> parseCellMarkup(const QString& text) {
  if (!text.contains(QLatin1Char('<'))) return nullptr;
  const QStringView v(text);
  auto m = std::make_shared<CellMarkup>();
  CellSpan current;
  QString link;
  quint32 fg = 0, bg = 0;
  bool inLink = false, inFont = false, any = false;

  auto flush = [&] {
    if (!current.text.isEmpty()) {
      current.link = inLink ? link : QString();
      current.foreground = inFont ? fg : 0;
      current.background = inFont ? bg : 0;
      m->visible += current.text;
      m->spans.append(current);
    }
    current = CellSpan{};
  };

  qsizetype i = 0;
  while (i < v.size()) {
    const QChar c = v[i];
    if (c == QLatin1Char('<')) {
      const qsizetype close = v.indexOf(QLatin1Char('>'), i);
      if (close > i) {
        const QStringView inside = v.mid(i + 1, close - i - 1);
        if (!inLink && startsWithTag(v, i, QLatin1String("a"))) {
          flush();
          link = attribute(inside, QLatin1String("href"));
          inLink = true;
          any = true;
          i = close + 1;
          continue;
        }
        if (inLink && inside.compare(QLatin1String("/a"), Qt::CaseInsensitive) == 0) {
          flush();
          inLink = false;
          i = close + 1;
          continue;
        }
        if (!inFont && startsWithTag(v, i, QLatin1String("font"))) {
          flush();
          fg = parseHtmlColor(attribute(inside, QLatin1String("color")));
          bg = parseHtmlColor(attribute(inside, QLatin1String("bgcolor")));
          inFont = true;
          any = true;
          i = close + 1;
          continue;
        }
        if (inFont && inside.compare(QLatin1String("/font"), Qt::CaseInsensitive) == 0) {
          flush();
          inFont = false;
          i = close + 1;
          continue;
        }
      }
    }
    current.text += c;
    ++i;
  }
  // An element left open means this is not our own markup: show the text as it stands.
  if (!any || inLink || inFont) return nullptr;
  flush();
  return m;
}

QString cellLinkText(const QString& cell) {
  const qsizetype gt = cell.indexOf(u'>');
  if (gt < 0) return cell;
  const qsizetype lt = cell.indexOf(u'<', gt + 1);
  return lt < 0 ? cell.mid(gt + 1) : cell.mid(gt + 1, lt - gt - 1);
}

}  // namespace tessaly
