/*
 * Drives the pins grid's download context-menu item on a real main window against a fake media
 * server. Ticked rows are fetched into the folder the menu picks, that folder becomes the working
 * folder and is opened, no ticked row only warns, and the Stop button ends a slow run.
 * MediaMenuRig adds the server and an output folder to MainFormRig, fills the pins grid and points
 * each row's hidden data at the server. Each test preloads the picker's answer with setNextFolder,
 * triggers the item, then waits until the download is no longer active.
 */
#include "MainFormRig.h"

#include "FakeMedia.h"
#include "FakeServer.h"

#include "kit/RunControls.h"
#include "collectors/MediaDownload.h"
#include "collectors/MediaDownloadMenu.h"
#include "grid/GridView.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Members are destroyed before the base, so the fake server and the output folder go away before
// the window that MainFormRig's destructor resets.
struct MediaMenuRig : MainFormRig {
  FakeServer server;
  QTemporaryDir out;

  // The fake media routes are installed before any row points at them, and fillPins runs first so
  // the rows exist for the loop to rewrite.
  MediaMenuRig() {
    FakeMedia::install(server);
    fillPins(pins());
    // Each pin's full-size picture on the fake; the third is missing there.
    for (int r = 1; r < pins().rowCount(); ++r) {
      // Row 3 (pin 103) gets the missing path. With rows 1, 3 and 4 ticked, that yields two
      // written files and one HTTP 404 failure.
      const char* path = r == 3 ? FakeMedia::missing : FakeMedia::jpeg;
      // This replaces the whole hidden cell, including the PinId entry fillPins wrote, yet the
      // expected file names still carry the pin ids.
      pins().setCell(0, r, QStringLiteral("<Z>Image:x|OriginalImage:") + server.url(QString::fromLatin1(path)) +
                               QStringLiteral("|pinLink:x|IdeaLinks:|</Z>"));
    }
  }
  // Looked up by object name and dereferenced unchecked, so the window must hold a child with that
  // name.
  gui::MediaDownloadMenu& menu() { return *form->findChild<gui::MediaDownloadMenu*>(QStringLiteral("MediaDownloadMenu")); }
  // The download collector of the workbench's pins part. isActive and lastSummary are read from it
  // to follow the run.
  MediaDownload& media() { return form->workbench().pins().media; }
  // Builds the pins view's context menu the way a right click would, then finds the download item
  // by its object name. Returns null when no menu is prepared.
  QAction* item() {
    gui::GridMenus& menus = grids().menus();
    QMenu* m = menus.prepareContextMenu(grids().view(TableId::Pins));
    return m ? gui::findMenuAction(m, QStringLiteral("DownloadMI")) : nullptr;
  }
  // Polls the event loop for up to 10 seconds. A false result lets the caller's ASSERT end the
  // test instead of hanging.
  bool waitDone() {
    return QTest::qWaitFor([this] { return !media().isActive(); }, 10000);
  }
};

}  // namespace

TEST(MediaDownloadMenu, TickedPinsGoToThePickedFolderWhichIsThenOpened) {
  MediaMenuRig rig;
  QAction* item = rig.item();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(gui::isShownIn(rig.grids().menus().gridPopup(), item));
  // Rows 1, 3 and 4 are pins 101, 103 and 104. Rows 2 and 5 stay unticked and must not be fetched.
  for (int r : {1, 3, 4}) rig.pins().setChecked(r, true);

  // Read before triggering, because the run moves WorkingDir to the picked folder and the picker
  // must have started from the old value.
  const QString workingDir = rig.form->settings().WorkingDir;
  rig.menu().setNextFolder(rig.out.path());
  item->trigger();
  ASSERT_TRUE(rig.waitDone());
  EXPECT_EQ(rig.menu().lastPickerStart(), workingDir);
  EXPECT_EQ(QDir(rig.form->settings().WorkingDir).absolutePath(), QDir(rig.out.path()).absolutePath());
  // Sorted by name. Pin 103's picture is missing on the server, so only two files appear.
  EXPECT_EQ(QDir(rig.out.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("101-pin-image.jpg"), QStringLiteral("104-pin-image.jpg")}));
  EXPECT_EQ(rig.form->statusText(3), QStringLiteral("2 files written, 1 failed (1 HTTP 404 Not Found)"));
  // MainFormRig's opener only records URLs, so exactly one recorded URL means the folder was
  // opened once.
  ASSERT_EQ(rig.opened.size(), 1);
  EXPECT_EQ(QDir(rig.opened[0].toLocalFile()).absolutePath(), QDir(rig.out.path()).absolutePath());
  EXPECT_TRUE(rig.form->findChild<QWidget*>(QStringLiteral("ProgressLayout"))->isHidden());
}

TEST(MediaDownloadMenu, NoTickedRowWarnsAndAsksForNoFolder) {
  MediaMenuRig rig;
  // Drops anything recorded while the window was built, so the count below covers only this
  // trigger.
  rig.form->port().clearMessages();
  rig.menu().setNextFolder(rig.out.path());
  rig.item()->trigger();
  ASSERT_EQ(rig.form->port().messages().size(), 1);
  EXPECT_EQ(rig.form->port().messages()[0].text, MediaDownload::noRowsWarning);
  // An empty start shows the picker was never consulted, even though a folder was preloaded.
  EXPECT_TRUE(rig.menu().lastPickerStart().isEmpty());
  EXPECT_EQ(rig.form->statusText(3), QStringLiteral("Done"));
  EXPECT_TRUE(rig.opened.isEmpty());
}

TEST(MediaDownloadMenu, StopButtonEndsTheDownloadAndTheFolderIsNotOpened) {
  MediaMenuRig rig;
  // One thread makes rows go one at a time, with the slow first row at the front.
  rig.form->settings().writeString(QStringLiteral("NumThreads"), QStringLiteral("1"));
  rig.pins().setCell(0, 1, QStringLiteral("<Z>OriginalImage:") + rig.server.url(QString::fromLatin1(FakeMedia::slow)) +
                               QStringLiteral("|IdeaLinks:|</Z>"));
  for (int r = 1; r < rig.pins().rowCount(); ++r) rig.pins().setChecked(r, true);
  rig.menu().setNextFolder(rig.out.path());
  rig.item()->trigger();
  auto* stop = rig.form->findChild<QPushButton*>(QStringLiteral("AbortBtn"));
  ASSERT_NE(stop, nullptr);
  // Clicks only once the run is active and the Stop button is visible, so the click reaches a live
  // download.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.media().isActive() && !stop->isHidden(); }, 2000));
  stop->click();
  ASSERT_TRUE(rig.waitDone());
  EXPECT_TRUE(rig.media().lastSummary().stopped);
  // Only the prefix is fixed; the full status is printed if the check fails.
  EXPECT_TRUE(rig.form->statusText(3).startsWith(QStringLiteral("Stopped: 0 files written")))
      << qPrintable(rig.form->statusText(3));
  EXPECT_TRUE(QDir(rig.out.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(rig.opened.isEmpty());
}
