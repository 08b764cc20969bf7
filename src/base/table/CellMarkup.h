#pragma once
// What a cell shows. Cells keep their text as written (files and exports read the markup), and
// this is derived from it once, when the cell is written. Only the markup this program writes
// itself is rendered: link elements and font elements with color/bgcolor, and only in the columns
// a table marks as holding them. Anything else that looks like markup (a pin title from the web
// holding tags) is shown literally; links lead only to http and https addresses.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tessaly {

struct CellSpan {
  QString text;
  QString link;        // target of a link element, empty otherwise
  quint32 foreground = 0;  // ARGB; 0 = the view's default
  quint32 background = 0;
};

struct CellMarkup {
  QString visible;           // the text a user sees
  QList<CellSpan> spans;     // in order; their texts join to `visible`
  QString firstLink() const;
};

// Parses a cell text; nullptr when the text holds no markup this program renders (the common
// case, so plain cells cost nothing more than their text).
std::shared_ptr<const CellMarkup> parseCellMarkup(const QString& text);
// Only what such a cell shows (parseCellMarkup(text)->visible), without its spans and links;
// nothing when the text holds no markup this program renders.
std::optional<QString> markupVisibleText(const QString& text);

// Web text placed inside this program's markup, made safe for an attribute value and for element
// text alike; unescapeMarkup reverses it (and leaves any other "&" as it is).
QString escapeMarkup(const QString& text);
QString unescapeMarkup(QStringView text);
// A link element to `target` showing `text`, both escaped.
QString markupLink(const QString& target, const QString& text);
// True for the only link targets a cell follows: http and https addresses.
bool isWebLink(const QString& target);
// The visible text of a link cell as the row commands read it: the text between its first ">"
// and the next "<" (the cell itself when it has no ">").
QString cellLinkText(const QString& cell);

// "#rgb" / "#rrggbb" to ARGB; 0 when it is no colour.
quint32 parseHtmlColor(const QString& text);

}  // namespace tessaly
