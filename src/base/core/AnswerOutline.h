#pragma once
// A parsed answer laid out in the order its text is written, for readers whose rule is "the first
// X after Y" or "every X inside Y": they then depend on what the answer says, not on the order of
// its members' neighbours, its blanks or its line breaks.
#include "core/ParsedAnswer.h"

#include <QList>
#include <QString>

namespace tessaly {

struct OutlineEntry {
  QString name;        // the member's name as written; empty for the root and for array items
  ParsedAnswer value;
  ParsedAnswer owner;  // the object or array that holds it; invalid for the root
  qsizetype end = 0;   // one past the last entry inside this value
};

// The root first, then every member and array item where its text starts, each before whatever
// its value holds. Empty when the answer is not valid.
QList<OutlineEntry> Outline(const ParsedAnswer& root);

// The index of the first entry at or after `from` whose name is `name` in any case; -1 when none.
qsizetype findNamed(const QList<OutlineEntry>& outline, const QString& name, qsizetype from = 0);

// The member of `object` named `name` in any case, the first one written; invalid when none.
ParsedAnswer memberNamed(const ParsedAnswer& object, const QString& name);

}  // namespace tessaly
