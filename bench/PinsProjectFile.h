#pragma once
// A large pins project as a search leaves it, written by the program's own project writer: per row
// a check box, the hidden row data, a linked id, counts, the placeholder texts a search leaves in
// about a third of the cells, and a thumbnail of about 3.7 KB as PNG (64 distinct pictures, each row
// storing its own copy under its own name, as a search does).
//
// The file is made once per row count and kept in $TMPDIR (or /tmp), so later runs and other
// benchmarks reuse it; delete it to make it again.
#include "core/AppSettings.h"
#include "core/UserPort.h"
#include "files/ProjectFiles.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tessaly::bench {

inline constexpr int kThumb = 136;
inline constexpr int kDistinctPictures = 64;

// A thumbnail of roughly the size a search's 136 px pictures have as PNG: smooth, lightly noisy.
inline QByteArray thumbnailPng(int seed) {
  QRandomGenerator rng(quint32(seed) * 2654435761u + 7);
  QImage img(kThumb, kThumb, QImage::Format_RGB32);
  const int r0 = rng.bounded(256), g0 = rng.bounded(256), b0 = rng.bounded(256);
  for (int y = 0; y < kThumb; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kThumb; ++x) {
      const int n = rng.bounded(40) == 0 ? rng.bounded(16) : 0;
      line[x] = qRgb((r0 + x / 8 * 8 + n) & 255, (g0 + y / 8 * 8) & 255, (b0 + (x + y) / 16 * 8) & 255);
    }
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png;
}

// The project file of `rows` pins: its path, made when missing. `catalogue` lays out PinGrid as the
// window does; `settings` must point at a data folder of its own.
inline QString pinsProjectFile(int rows, const AppSettings& settings, GridCatalogue& catalogue) {
  const QString dir = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
  const QString file = dir + QStringLiteral("/tessaly-bench-pins-") + QString::number(rows) + QStringLiteral(".qzdf");
  if (QFileInfo::exists(file)) return file;
  TableSet tables;
  catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
  ResultsTable& g = *tables.GetGridObjectByName(QStringLiteral("PinGrid"));
  QList<QByteArray> pictures;
  for (int i = 0; i < kDistinctPictures; ++i) pictures.append(thumbnailPng(i));
  const int image = GetColIndex(g, QStringLiteral("Image"));
  const QStringList placeholders = {QStringLiteral("not-given"), QStringLiteral("NO"), QStringLiteral("YES"),
                                    QStringLiteral("0")};
  g.beginUpdate();
  for (int i = 0; i < rows; ++i) {
    const int row = i == 0 ? 1 : g.addRow();
    const QString id = QString::number(900000000000LL + i);
    const QString name = QStringLiteral("pin") + id;
    g.pictures().addEncoded(name, pictures.at(i % kDistinctPictures));
    g.addCheckBox(row);
    g.setCell(0, row, QStringLiteral("<Z>Image:https://i.example/236x/") + id +
                          QStringLiteral(".jpg|OriginalImage:https://i.example/originals/") + id +
                          QStringLiteral(".jpg|</Z>"));
    g.setCellPicture(image, row, name);
    for (int c = 2; c < g.colCount(); ++c) {
      const QString title = g.cell(c, 0);
      if (g.colTag(c) == TagNumber) g.setCell(c, row, QString::number((i * 37 + c * 11) % 100000));
      else if (title == QLatin1String("Pin ID"))
        g.setCell(c, row, QStringLiteral("<a href=\"https://www.pinterest.com/pin/") + id + QStringLiteral("/\">") + id +
                              QStringLiteral("</a>"));
      else if (title == QLatin1String("Description"))
        g.setCell(c, row, QStringLiteral("A longer description of pin ") + id +
                              QStringLiteral(", with a second sentence and #hashtags #more"));
      else if (c % 3 == 0) g.setCell(c, row, placeholders.at((i + c) % placeholders.size()));
      else g.setCell(c, row, title + QLatin1Char(' ') + QString::number(i % 997));
    }
  }
  g.endUpdate();
  SilentPort port;
  ProjectFiles::save(g, file, SaveFormat::Project, port);
  return file;
}

}  // namespace tessaly::bench
