#pragma once
// A row's hidden data: "<Z>Key:value|Key:value|...</Z>" in its first cell, never shown.
#include <QString>

namespace tessaly {

// The value of `key`: the text after "Key:" up to the next "|" (or "</Z>"); empty when the row
// has no such item. A key is only a key at the start of an item, so "Image" is not found inside
// "UserImage".
QString HiddenItem(const QString& hidden, const QString& key);

}  // namespace tessaly
