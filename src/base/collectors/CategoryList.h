#pragma once
// Pinterest's fixed pin categories as "Display name=api_key" lines: the category search's tree and
// the display name a pin's category key is shown with.
#include <QString>
#include <QStringList>

namespace tessaly {

// Clears `aList` and adds the 38 categories in their fixed order.
void CreateCategoryList(QStringList& aList);
// The list, built once.
const QStringList& pinCategories();
// The display name of a category key; the key itself when the list has no such key.
QString CategoryDisplayName(const QString& key);

}  // namespace tessaly
