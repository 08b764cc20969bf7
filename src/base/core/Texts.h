#pragma once
// The placeholder texts, colours and format settings every tool shares. Cells are compared
// with these by exact text, so they live in one place.
#include <QString>
#include <QtGlobal>

namespace tessaly {

inline const QString nothingText = QStringLiteral("-");
inline const QString notExtractedText = QStringLiteral("not-extracted");
inline const QString notFoundText = QStringLiteral("not-found");
inline const QString notGivenText = QStringLiteral("not-given");
inline const QString pageNotFoundText = QStringLiteral("page-not-found");
inline const QString extractingText = QStringLiteral("Extracting...");

inline constexpr const char* SOFTVERSION = "2.0.4.7";
inline QString mainCaption() { return QStringLiteral("Tessaly - v") + QLatin1String(SOFTVERSION); }

inline constexpr int defaultColWidth = 200;
inline constexpr int trendsRowHeight = 53;

// ARGB.
inline constexpr quint32 myLightRed = 0xFFFFDEDF;
inline constexpr quint32 myLightGreen = 0xFFC1EE75;
inline constexpr quint32 MyRed = 0xFFEF0E0E;

// The program's own date and number format, independent of the user's locale.
struct FormatSettings {
  QChar dateSeparator = QLatin1Char('-');
  QString shortDateFormat = QStringLiteral("dd-MM-yyyy");
  QChar timeSeparator = QLatin1Char(':');
  QString shortTimeFormat = QStringLiteral("hh:mm");
  QString longTimeFormat = QStringLiteral("hh:mm:ss");
  QChar decimalSeparator = QLatin1Char('.');
  QChar thousandsSeparator = QLatin1Char(',');
};
inline const FormatSettings MyFormatSettings{};

}  // namespace tessaly
