#pragma once
// Filling a people row from its profile answer: the user record (parsed once, on the worker),
// the account picture in the grid's picture store, the hidden row data and the column map of
// the people table.
#include "collectors/DetailKind.h"
#include "collectors/ResourceRecord.h"
#include "core/HiddenData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace tessaly {

class ResultsTable;

// The user record: name=value pairs in their fixed order; names looked up with case ignored.
struct UserRecord : ResourceRecord {
  // The answer parsed and carried the account (an id).
  bool isUser = false;
};

// The people kind for the run engine (runKind()): its worker step parses the answer and names the
// account picture to fetch unless the store already has one of that name.
class UserDetails : public DetailKind<UserRecord> {
public:
  explicit UserDetails(const QString& pinterestRoot);

  // The record read from a profile answer; every missing or empty value is "not-given".
  static UserRecord GetUserData(const QString& sourceCode);
  // The same, fetching the profile of `username` with `fetch` first when `sourceCode` is empty.
  static void GetUserData(const QString& username, UserRecord& userRecords, const QString& sourceCode,
                          const QString& pinterestRoot, const std::function<QString(const QString&)>& fetch);
  static QStringList recordKeyPaths();

  // The hidden data of a row found by the search, and of one imported from a list.
  static QString SearchRowData(const QString& userName, const QString& userId);
  static QString ImportRowData(const QString& userName);
  // "Last Pin": the time before the "+" of its offset; empty when the value has none.
  static QString LastPinText(const QString& value);

  // Writes column 0, "Image" (a reference to `pictureName`, or "not-given") and every column
  // of the people table; columns the grid lacks are skipped.
  void WriteUserRow(ResultsTable& grid, int row, const UserRecord& rec, const QString& pictureName) const;

  // The hand-back for "USERS".
  RowOutcome InsertUserThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                              const PreparedAnswer* prepared);

private:
  void writeRow(ResultsTable& grid, int row, const UserRecord& rec, const QString& pictureName) const override {
    WriteUserRow(grid, row, rec, pictureName);
  }

  QString root_;
};

}  // namespace tessaly
