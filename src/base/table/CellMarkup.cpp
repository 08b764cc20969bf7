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

QString escapeMarkup(const QString& text) {
  QString out;
  out.reserve(text.size() + 16);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\'': out += QLatin1String("&#39;"); break;
      default: out += c;
    }
  }
  return out;
}

QString unescapeMarkup(QStringView text) {
  if (!text.contains(QLatin1Char('&'))) return text.toString();
  static const std::pair<QLatin1String, QChar> kEntities[] = {
      {QLatin1String("&amp;"), QLatin1Char('&')},  {QLatin1String("&lt;"), QLatin1Char('<')},
      {QLatin1String("&gt;"), QLatin1Char('>')},   {QLatin1String("&quot;"), QLatin1Char('"')},
      {QLatin1String("&#39;"), QLatin1Char('\'')}, {QLatin1String("&apos;"), QLatin1Char('\'')}};
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    bool replaced = false;
    if (c == QLatin1Char('&')) {
      for (const auto& [entity, ch] : kEntities) {
        if (text.mid(i).startsWith(entity)) {
          out += ch;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out += c;
      ++i;
    }
  }
  return out;
}

QString markupLink(const QString& target, const QString& text) {
  return QStringLiteral("<a href=\"") + escapeMarkup(target) + QStringLiteral("\">") + escapeMarkup(text) +
         QStringLiteral("</a>");
}

bool isWebLink(const QString& target) {
  const QString t = target.trimmed();
  return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

namespace {
// The one reading of this program's markup, for whatever a caller keeps of it: `sink` hears of each
// link and font element as it opens and of each run of text with the elements it sits in. Returns
// whether the text is this program's markup; when not, what the sink heard is to be dropped.
template <class Sink>
bool readMarkup(QStringView v, Sink& sink) {
  QString pending;  // text since the last recognised tag, entities not yet decoded
  bool inLink = false, inFont = false, any = false;
  auto flush = [&] {
    if (!pending.isEmpty()) sink.text(pending, inLink, inFont);
    pending.clear();
  };

  // Every "<" is tried against the first ">" after it. That ">" is found once and reused until
  // the scan passes it, so a cell full of "<" without ">" costs one pass, not one per "<".
  qsizetype nextGt = -2;  // -2: not looked for yet, -1: there is none
  qsizetype i = 0;
  while (i < v.size()) {
    const qsizetype lt = v.indexOf(QLatin1Char('<'), i);
    if (lt < 0) {
      pending += v.mid(i);
      break;
    }
    pending += v.mid(i, lt - i);
    if (nextGt == -2 || (nextGt >= 0 && nextGt < lt)) nextGt = v.indexOf(QLatin1Char('>'), lt);
    if (nextGt < 0) {  // no tag can close any more
      pending += v.mid(lt);
      break;
    }
    const qsizetype close = nextGt;
    const QStringView inside = v.mid(lt + 1, close - lt - 1);
    bool tag = true;
    if (!inLink && startsWithTag(v, lt, QLatin1String("a"))) {
      flush();
      sink.openLink(inside);
      inLink = true;
      any = true;
    } else if (inLink && inside.compare(QLatin1String("/a"), Qt::CaseInsensitive) == 0) {
      flush();
      inLink = false;
    } else if (!inFont && startsWithTag(v, lt, QLatin1String("font"))) {
      flush();
      sink.openFont(inside);
      inFont = true;
      any = true;
    } else if (inFont && inside.compare(QLatin1String("/font"), Qt::CaseInsensitive) == 0) {
      flush();
      inFont = false;
    } else {
      tag = false;
    }
    if (tag) {
      i = close + 1;
    } else {
      pending += QLatin1Char('<');
      i = lt + 1;
    }
  }
  // An element left open means this is not our own markup: show the text as it stands.
  if (!any || inLink || inFont) return false;
  flush();
  return true;
}

// Keeps every span with its link and colours.
struct SpanSink {
  CellMarkup& markup;
  QString link;
  quint32 fg = 0, bg = 0;
  void openLink(QStringView inside) {
    link = unescapeMarkup(attribute(inside, QLatin1String("href")));
    // Only web addresses are followed; a cell must never start a script or open a local file.
    if (!isWebLink(link)) link.clear();
  }
  void openFont(QStringView inside) {
    fg = parseHtmlColor(unescapeMarkup(attribute(inside, QLatin1String("color"))));
    bg = parseHtmlColor(unescapeMarkup(attribute(inside, QLatin1String("bgcolor"))));
  }
  void text(const QString& pending, bool inLink, bool inFont) {
    CellSpan span;
    span.text = unescapeMarkup(pending);
    span.link = inLink ? link : QString();
    span.foreground = inFont ? fg : 0;
    span.background = inFont ? bg : 0;
    markup.visible += span.text;
    markup.spans.append(std::move(span));
  }
};

// Keeps only what the cell shows.
struct VisibleSink {
  QString visible;
  void openLink(QStringView) {}
  void openFont(QStringView) {}
  void text(const QString& pending, bool, bool) {
    if (pending.contains(QLatin1Char('&'))) visible += unescapeMarkup(pending);
    else visible += pending;
  }
};
}  // namespace

std::shared_ptr<const CellMarkup> parseCellMarkup(const QString& text) {
  if (!text.contains(QLatin1Char('<'))) return nullptr;
  auto m = std::make_shared<CellMarkup>();
  SpanSink sink{*m};
  if (!readMarkup(text, sink)) return nullptr;
  return m;
}

std::optional<QString> markupVisibleText(const QString& text) {
  if (!text.contains(QLatin1Char('<'))) return std::nullopt;
  VisibleSink sink;
  if (!readMarkup(text, sink)) return std::nullopt;
  return std::move(sink.visible);
}

QString cellLinkText(const QString& cell) {
  const qsizetype gt = cell.indexOf(u'>');
  if (gt < 0) return cell;
  const qsizetype lt = cell.indexOf(u'<', gt + 1);
  return lt < 0 ? cell.mid(gt + 1) : cell.mid(gt + 1, lt - gt - 1);
}

}  // namespace tessaly
