/*
 * Flattens a parsed answer into a pre-order list. Each entry keeps its name, value and owner, plus
 * the index one past its last descendant, so a value's contents are the range from its index to
 * end. findNamed scans that list forward, and memberNamed looks only among one object's direct
 * members.
 */
#include "core/AnswerOutline.h"

namespace tessaly {

namespace {

// The parser has already refused nesting past ParsedAnswer::maxDepth, so the recursion is bounded.
void lay(QList<OutlineEntry>& out, const QString& name, const ParsedAnswer& value, const ParsedAnswer& owner) {
  // The index is kept before the recursion so end can be set afterwards. For {"a":[1]}, the root,
  // "a" and 1 sit at indexes 0, 1 and 2, and every end is 3.
  const qsizetype at = out.size();
  out.append({name, value, owner, 0});
  if (value.isObject()) {
    for (const auto& [member, inner] : value.members()) lay(out, member, inner, value);
  } else if (value.isArray()) {
    for (const ParsedAnswer& item : value.items()) lay(out, QString(), item, value);
  }
  out[at].end = out.size();
}

}  // namespace

QList<OutlineEntry> Outline(const ParsedAnswer& root) {
  QList<OutlineEntry> out;
  // The root is given an invalid owner, and an invalid answer yields an empty list.
  if (root.isValid()) lay(out, QString(), root, ParsedAnswer());
  return out;
}

qsizetype findNamed(const QList<OutlineEntry>& outline, const QString& name, qsizetype from) {
  // A negative start is raised to 0, and a start past the end finds nothing.
  for (qsizetype i = qMax<qsizetype>(from, 0); i < outline.size(); ++i)
    if (outline.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ParsedAnswer memberNamed(const ParsedAnswer& object, const QString& name) {
  for (const auto& [member, value] : object.members())
    if (member.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

}  // namespace tessaly
