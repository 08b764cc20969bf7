#pragma once
// Recognising the accounts a line names: a profile address, a board address (its owner) or a bare
// user name, as typed, pasted or loaded from a file into the people import list.
#include <QString>
#include <QStringList>

namespace tessaly {

// True when `aLink` names a user: without a "pinterest." host, any text that leaves a non-empty
// first path segment; with one, a board address or a profile address of exactly one segment that
// is not a pin, idea, article, news or search page and holds no query.
bool CheckUserLink(const QString& aLink);

// The user name an import line stands for (the first path segment after the host; a line without
// "/" is the name itself); empty when it names none.
QString UserNameFromLine(const QString& line);

// The user a line names, read as the import run reads every typed, pasted or listed line: the
// name UserNameFromLine gives (any regional site, a query or fragment ignored, a board address
// giving its owner), or the first path segment of an address on `siteRoot` when one is given.
// Empty when the line names none or the name cannot be kept in a row (it holds "|", "<" or ">").
// The window's run and the command line both take their users by this rule.
QString UserFromLine(const QString& line, const QString& siteRoot = {});

// The "Open" of the import list: each line of `fileLines` trimmed, kept when CheckUserLink holds
// and no line equal to it (trimmed, lower case) is in `memoLines` or was kept before.
struct UserLinkLoad {
  QStringList added;
  int skipped = 0;  // non-blank lines refused or already there
  QStringList refused;  // the non-blank lines that name no user, as given
  bool empty = false;  // the file held no line at all
};
UserLinkLoad LoadUserLinks(const QStringList& fileLines, const QStringList& memoLines = {});

// The example shown in the import dialog and its messages.
QString ExampleUserAddress();
QString ExampleUserName();

}  // namespace tessaly
