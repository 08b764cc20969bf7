#pragma once
// A real main window on a throwaway data folder, with its message boxes recorded instead of
// shown and its folder opener recorded instead of launched; and a few pins to put in PinGrid.
#include "TempDataDir.h"
#include "app/MainForm.h"
#include "kit/ResultsGrids.h"
#include "core/SecretStore.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QUrl>
#include <memory>

namespace tessaly::test {

struct PinRow {
  const char* id;
  const char* title;
  const char* saves;
  const char* comments;
  const char* picture;
};

// Saves with thousands separators and a tie (500) that Comments breaks; titles with line breaks
// and a comma; two pictures shared by several rows.
inline const PinRow kPinRows[] = {
    {"101", "Cherry\r\npie", "1,234", "3", "red"},
    {"102", "apple", "500", "9", "blue"},
    {"103", "Banana\r\nbread, quick", "987", "1", "red"},
    {"104", "date", "500", "2", "red"},
    {"105", "Elder", "12", "7", "blue"},
};

inline QImage solidPicture(QColor c) {
  QImage img(40, 30, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Appends the pins the way the collectors leave them: a check box, hidden row data with the
// picture's address, the picture in the store, a linked id, and the counts.
inline void fillPins(ResultsTable& grid) {
  grid.pictures().add(QStringLiteral("red"), solidPicture(Qt::red));
  grid.pictures().add(QStringLiteral("blue"), solidPicture(Qt::blue));
  const int image = GetColIndex(grid, QStringLiteral("Image"));
  grid.beginUpdate();
  for (const PinRow& p : kPinRows) {
    const int r = grid.cell(2, 1).isEmpty() ? 1 : grid.addRow();
    grid.addCheckBox(r);
    grid.setCell(0, r, QStringLiteral("<Z>Image:https://i.test/%1.png|PinId:%2|</Z>")
                           .arg(QLatin1String(p.picture), QLatin1String(p.id)));
    grid.setCellPicture(image, r, QLatin1String(p.picture));
    InsertToGridFNC(grid, QStringLiteral("<a href=\"https://pins.test/pin/%1/\">%1</a>").arg(QLatin1String(p.id)),
                    QStringLiteral("Pin ID"), r);
    InsertToGridFNC(grid, QLatin1String(p.title), QStringLiteral("Title"), r);
    InsertToGridFNC(grid, QLatin1String(p.saves), QStringLiteral("Saves"), r);
    InsertToGridFNC(grid, QLatin1String(p.comments), QStringLiteral("Comments"), r);
  }
  grid.endUpdate();
}

class MainFormRig {
public:
  MainFormRig() {
    QApplication::setQuitOnLastWindowClosed(false);
    form = std::make_unique<gui::MainForm>(std::make_unique<MemorySecretStore>());
    form->port().setBoxesSuppressed(true);
    form->setUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~MainFormRig() {
    // Nothing may ask before the window goes.
    form->setGridsNotEmpty({});
    form.reset();
  }

  gui::ResultsGrids& grids() { return form->grids(); }
  ResultsTable& pins() { return grids().table(TableId::Pins); }
  int col(const char* title) { return GetColIndex(pins(), QLatin1String(title)); }

  TempDataDir data;  // before the window: the window reads its folders at once
  std::unique_ptr<gui::MainForm> form;
  QList<QUrl> opened;
};

}  // namespace tessaly::test
