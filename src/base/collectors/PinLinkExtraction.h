#pragma once
// Finding pin, board and user links in pasted page text. Each pass is linear in the text and in
// the links found: pasted pages run to tens of thousands of links.
#include <QString>
#include <QStringList>

namespace tessaly {

class UserPort;

// Appends to `links` every link of kind `pinType` ("pins": numeric pin ids, "ads": the other
// (promoted) pin ids, "both", "boards", "users") found in `s`, skipping links already in `links`
// (case ignored). Links are built on `siteRoot`, the Pinterest web site root.
void ExtractPinterestLinks(const QString& s, QStringList& links, const QString& pinType,
                           const QString& siteRoot);

// The content dialog's "Extract Links": every link of `linkType` ("pins" or "boards") in
// `content`, trimmed, appended to `targetLines` unless a line there already equals it (case
// ignored). Empty content warns "You must enter content containing pinterest links", content
// without links "No pinterest links were found"; both return false (the dialog stays open).
bool ExtractLinksInto(const QString& content, const QString& linkType, const QString& siteRoot,
                      QStringList& targetLines, UserPort& port);

}  // namespace tessaly
