#pragma once
// A small HTML tokenizer for the report tests: reads a page back the way a browser splits it into
// elements (start tags with attributes, raw-text script/style, RCDATA textarea), so a test can
// ask which elements and attributes the page really holds rather than search its text.
#include <QList>
#include <QMap>
#include <QString>

namespace tessaly::test {

struct HtmlElement {
  QString name;                     // lower case
  QMap<QString, QString> attributes;  // names lower case, values as written (entities left)
  QString rawText;                  // the contents of script, style and textarea
};

inline QList<HtmlElement> parseHtml(const QString& page) {
  QList<HtmlElement> out;
  const qsizetype n = page.size();
  qsizetype i = 0;
  const auto isNameChar = [](QChar c) { return !c.isSpace() && c != u'>' && c != u'/' && c != u'='; };
  while (i < n) {
    const qsizetype lt = page.indexOf(u'<', i);
    if (lt < 0 || lt + 1 >= n) break;
    if (page.mid(lt, 4) == QLatin1String("<!--")) {
      const qsizetype end = page.indexOf(QLatin1String("-->"), lt + 4);
      i = end < 0 ? n : end + 3;
      continue;
    }
    const QChar first = page.at(lt + 1);
    if (first == u'/' || first == u'!') {
      const qsizetype gt = page.indexOf(u'>', lt);
      i = gt < 0 ? n : gt + 1;
      continue;
    }
    if (!first.isLetter()) {
      i = lt + 1;
      continue;
    }
    HtmlElement e;
    qsizetype p = lt + 1;
    while (p < n && isNameChar(page.at(p))) e.name += page.at(p++).toLower();
    while (p < n && page.at(p) != u'>') {
      while (p < n && (page.at(p).isSpace() || page.at(p) == u'/')) ++p;
      if (p >= n || page.at(p) == u'>') break;
      QString attr;
      while (p < n && isNameChar(page.at(p))) attr += page.at(p++).toLower();
      if (attr.isEmpty()) {  // a stray "=": skip it as a browser would
        ++p;
        continue;
      }
      while (p < n && page.at(p).isSpace()) ++p;
      QString value;
      if (p < n && page.at(p) == u'=') {
        ++p;
        while (p < n && page.at(p).isSpace()) ++p;
        if (p < n && (page.at(p) == u'"' || page.at(p) == u'\'')) {
          const QChar q = page.at(p);
          const qsizetype end = page.indexOf(q, p + 1);
          value = page.mid(p + 1, (end < 0 ? n : end) - p - 1);
          p = end < 0 ? n : end + 1;
        } else {
          while (p < n && !page.at(p).isSpace() && page.at(p) != u'>') value += page.at(p++);
        }
      }
      if (!e.attributes.contains(attr)) e.attributes.insert(attr, value);
    }
    i = p + 1;
    if (e.name == u"script" || e.name == u"style" || e.name == u"textarea") {
      const QString close = QStringLiteral("</") + e.name;
      const qsizetype end = page.indexOf(close, i, Qt::CaseInsensitive);
      e.rawText = page.mid(i, (end < 0 ? n : end) - i);
      i = end < 0 ? n : end;
    }
    out << e;
  }
  return out;
}

}  // namespace tessaly::test
