/*
 * Keeps the fixed category table and turns it into a string list, built once on first use.
 * CategoryDisplayName looks a key up in that list and falls back to the key itself.
 */
#include "collectors/CategoryList.h"

#include "core/TextHelpers.h"

namespace tessaly {

void CreateCategoryList(QStringList& aList) {
  // Each entry is "Display name=api_key"; CategorySearch sends the part after "=" to the category
  // feed and matches typed text against either part.
  static const char* const kCategories[] = {
      "Animals=animals",
      "Architecture=architecture",
      "Art=art",
      "Cars and Motorcycles=cars_motorcycles",
      "Celebrities=celebrities",
      "Collage=collage",
      "Cycling=cycling",
      "Design=design",
      "Dessert=dessert",
      "Diy Crafts=diy_crafts",
      "Education=education",
      "Film Music and Books=film_music_books",
      "Food and Drink=food_drink",
      "Gardening=gardening",
      "Geek=geek",
      "Gifts=gifts",
      "Hair and Beauty=hair_beauty",
      "Health and Fitness=health_fitness",
      "History=history",
      "Holidays and Events=holidays_events",
      "Home Decor=home_decor",
      "Humor=humor",
      "Illustrations and Posters=illustrations_posters",
      "Kids=kids",
      "Makeup=makeup",
      "Mens Fashion=mens_fashion",
      "Other=other",
      "Outdoors=outdoors",
      "Photography=photography",
      "Products=products",
      "Quotes=quotes",
      "Science and Nature=science_nature",
      "Sports=sports",
      "Tattoos=tattoos",
      "Technology=technology",
      "Travel=travel",
      "Weddings=weddings",
      "Womens Fashion=womens_fashion",
  };
  aList.clear();
  for (const char* c : kCategories) aList << QLatin1String(c);
}

const QStringList& pinCategories() {
  // A function-local static is initialised only once, on the first call; C++11 makes that
  // initialisation thread-safe.
  static const QStringList list = [] {
    QStringList l;
    CreateCategoryList(l);
    return l;
  }();
  return list;
}

QString CategoryDisplayName(const QString& key) {
  const QString name = NameOfValue(pinCategories(), key);
  // An empty name from NameOfValue means no match, so the key is shown as it is.
  return name.isEmpty() ? key : name;
}

}  // namespace tessaly
