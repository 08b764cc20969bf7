#pragma once
// What the embedded browsers make of a page: the page's source from the script that reads it, the
// links collected from it while the user browses, a bookmark label from its title, and the
// address typed into the address box. Plain text work: nothing read from a page is ever run.
#include <QString>
#include <QStringList>

namespace tessaly {

// The script both browsers run to read a page. It returns the markup as JSON string text, so the
// result arrives escaped exactly as CleanPageSource expects.
QString PageSourceScript();

// The page source from the script's JSON string text: "\\\"" becomes "\"", the escape pairs
// "\\n" and "\\t" go, "\\u003C" becomes "<", and the enclosing quotes are dropped.
QString CleanPageSource(const QString& scriptResult);

// The link kinds of the browser's "Type:" box, in item order: "Pins and Ads", "Pins Only",
// "Ads Only", "Boards", "Users"; and the words the link extraction takes for them ("both",
// "pins", "ads", "boards", "users"). An index out of range reads as item 0.
QStringList LinkKindCaptions();
QString LinkKindText(int index);

// Live scraping: every link of kind `kindText` in `source` that `lines` does not already hold
// (letter case ignored) is appended to `lines`. Returns the number appended; an empty source
// adds nothing. Links are built on `siteRoot`, the Pinterest web site root.
int CollectPageLinks(const QString& source, const QString& kindText, const QString& siteRoot, QStringList& lines);

// The number of lines that are not blank ("TotalPinsLabel").
int CountLinkLines(const QString& memoText);

// The trimmed non-blank lines of `incoming` that `existing` does not hold (letter case ignored,
// each kept once), in their order: what the add buttons hand to the Pins tab or an import.
QStringList NewLinkLines(const QStringList& existing, const QStringList& incoming);

// A bookmark label from a page source: the text after the first "<title" and its ">", up to the
// next "<", trimmed. Longer than 80 characters, it ends after the first word that takes the words
// collected so far (each followed by a space) past 80 characters.
QString PageTitleLabel(const QString& source);

// The address "Go" navigates to: trimmed, with "http://" in front when it holds no "http".
// Empty stays empty.
QString NavigableAddress(const QString& typed);

}  // namespace tessaly
