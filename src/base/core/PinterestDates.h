#pragma once
// Date texts as Pinterest and the Keywords Everywhere tool write them, turned into date serials
// (days since 30 December 1899, time of day as the fraction) for sorting, and the trends tool's
// year-month-day dates turned into "Mar 5, 2024".
#include <QString>

namespace tessaly {

// "Sat, 08 Jun 2019 03:14:37 +0000" -> "43624.135150463" (the zone offset is ignored).
// A placeholder text gives "0"; a blank text is returned unchanged; a text of another shape,
// which cannot be converted, gives "0" so that it sorts with the rows that have no date.
QString PinterestDateToNumberString(const QString& st);

// "Mon Jan, 1 2024 3:05:09 pm" -> "45292.6285763889". Placeholders, blank and unconvertible texts
// as above.
QString MyDateToNumberString(const QString& st);

// "2024-03-05" -> "Mar 5, 2024"; a month outside 1-12 gives an empty month name.
QString ConvertPinterestDate(const QString& aDate);

}  // namespace tessaly
