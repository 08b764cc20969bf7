#pragma once
// Recognising Pinterest board addresses in free text: the board import list, the link extractor
// and the people tools all accept a link only when it has the shape of a board.
#include <QString>
#include <QStringList>

namespace tessaly {

// The owner, slug and site path ("/owner/slug/") of a board link; empty parts when the text
// holds no "pinterest" host or no path.
struct BoardLinkParts {
  QString owner;
  QString slug;
  QString path;
};

// True when `aLink` is a board address: a "pinterest." host with a single-label ending, exactly
// an owner and a slug segment after it, no query or further dots, and not a pin, idea, article,
// news or search page.
bool CheckBoardLink(const QString& aLink);

// The board a typed or pasted line names, read as the import run reads it: the first two path
// segments after "pinterest" (any regional site), a query or fragment ignored, a section link
// giving its board. `siteRoot`, when given, is a further host whose paths name boards. Empty parts
// when the line names no board: no host, a single segment, or a site page such as a pin.
BoardLinkParts BoardFromLine(const QString& line, const QString& siteRoot = {});

// "2 lines name no board and were skipped: a, b" for the refused lines of an import (`what` is
// "board" or "user"), naming the first few; empty when none were refused.
QString SkippedLinesNote(const QStringList& refused, const QString& what);

// True for the first path segments that are the site's own pages, never a user name: pins,
// ideas, searches, articles, news.
bool IsSitePageSegment(const QString& segment);

}  // namespace tessaly
