#pragma once
// Shared pieces of the project-file tests: tables built from the column catalogue in a throwaway
// data folder, small pictures, and a device whose writes fail.
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImage>

namespace tessaly::test {

struct CatalogueTables {
  TempDataDir data;
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  CatalogueTables() { catalogue.SetGrid(tables, QStringLiteral("all"), settings); }
  ResultsTable& grid(const QString& name) { return *tables.GetGridObjectByName(name); }
  // A fresh, empty table of that kind (title row and a blank row 1).
  ResultsTable& fresh(const QString& name) {
    catalogue.SetGrid(tables, name, settings);
    return grid(name);
  }
};

inline QImage solidPicture(QRgb color, int size = 8) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(color);
  img.setPixel(0, 0, qRgb(1, 2, 3));  // not a flat picture, so encoders keep every byte meaningful
  return img;
}

inline void put(ResultsTable& g, const QString& title, int row, const QString& value) {
  const int c = GetColIndex(g, title);
  ASSERT_GT(c, 0) << title.toStdString();
  g.setCell(c, row, value);
}

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Accepts `budget` bytes, then every write fails (a full disk, a pulled stick).
class FailDevice : public QIODevice {
public:
  explicit FailDevice(qint64 budget = 0) : budget_(budget) { open(QIODevice::WriteOnly); }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 len) override {
    if (len > budget_) return -1;
    budget_ -= len;
    return len;
  }

private:
  qint64 budget_;
};

}  // namespace tessaly::test
