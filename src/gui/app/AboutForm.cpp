/*
 * Builds the about dialog: a bold, enlarged program name, a version line, a maker line and a
 * read-only table with one row per library giving its name, version and licence, above a Close
 * button. libraries() takes baseLibraries() and appends the window program's Qt Charts and Qt
 * WebEngine entries, plus QtKeychain when TESSALY_HAVE_KEYCHAIN is defined. The constructor calls
 * it once and fills the table from the result.
 */
#include "app/AboutForm.h"

#include "core/Texts.h"

#include <QtCharts/qtchartsversion.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::gui {

// Entries appended here come after the base ones, in this order, and the table rows keep that
// order.
QList<LibraryInfo> AboutForm::libraries() {
  QList<LibraryInfo> list = baseLibraries();
  // The open-source Qt Charts module is licensed under the GPL, unlike the rest of Qt.
  list.append({QStringLiteral("Qt Charts"), QStringLiteral(QTCHARTS_VERSION_STR), QStringLiteral("GPLv3")});
  // The embedded browsers: Qt WebEngine and the Chromium it carries, with Chromium's own licences.
  list.append({QStringLiteral("Qt WebEngine"), QStringLiteral(QTWEBENGINECORE_VERSION_STR),
               QStringLiteral("LGPLv3; Chromium: BSD-3-Clause and others")});
#ifdef TESSALY_HAVE_KEYCHAIN
  // No version string is given for QtKeychain, so its table cell shows a dash.
  list.append({QStringLiteral("QtKeychain"), QString(), QStringLiteral("BSD-2-Clause")});
#endif
  return list;
}

AboutForm::AboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Tessaly"));
  setMinimumSize(380, 300);

  auto* name = new QLabel(QStringLiteral("Tessaly"), this);
  QFont f = name->font();
  f.setBold(true);
  // The default point size is scaled by 1.6, so a 10-point font becomes 16 points.
  f.setPointSizeF(f.pointSizeF() * 1.6);
  name->setFont(f);
  QString versionText = QStringLiteral("Version ") + QLatin1String(SOFTVERSION);
  // The build's own number only says something when it differs from the product version.
  if (QLatin1String(SOFTVERSION) != QLatin1String(TESSALY_VERSION))
    versionText += QStringLiteral(" (build ") + QStringLiteral(TESSALY_VERSION) + QLatin1Char(')');
  auto* version = new QLabel(versionText, this);
  version->setObjectName(QStringLiteral("VersionLabel"));
  // Selectable so the user can copy the version text.
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* maker = new QLabel(QStringLiteral("A desktop research tool made by Corvane.\n"
                                          "Free software under the GNU General Public License, version 3 or later."),
                           this);
  maker->setWordWrap(true);

  const QList<LibraryInfo> libs = libraries();
  // The row count is fixed before filling, so every setItem row index below stays in range.
  auto* table = new QTableWidget(int(libs.size()), 3, this);
  table->setObjectName(QStringLiteral("LibrariesTable"));
  table->setHorizontalHeaderLabels({QStringLiteral("Library"), QStringLiteral("Version"), QStringLiteral("Licence")});
  table->verticalHeader()->hide();
  // The table is display-only: no editing, no selection and no keyboard focus.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  for (int r = 0; r < libs.size(); ++r) {
    const LibraryInfo& lib = libs.at(r);
    table->setItem(r, 0, new QTableWidgetItem(lib.name));
    // An empty version shows as a dash rather than a blank cell.
    table->setItem(r, 1, new QTableWidgetItem(lib.version.isEmpty() ? QStringLiteral("—") : lib.version));
    table->setItem(r, 2, new QTableWidgetItem(lib.licence));
  }
  table->resizeColumnsToContents();
  // Columns are sized to their contents first, then the licence column takes the remaining width.
  table->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button makes the box emit rejected, which closes the dialog through reject().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(maker);
  layout->addWidget(new QLabel(QStringLiteral("Built with:"), this));
  // Stretch factor 1 gives the table all the spare height when the dialog grows.
  layout->addWidget(table, 1);
  layout->addWidget(buttons);
}

}  // namespace tessaly::gui
