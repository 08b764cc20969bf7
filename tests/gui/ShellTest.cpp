// The main window's layout, start-up state, close steps, folder commands and the message port.
#include "TempDataDir.h"
#include "app/MainForm.h"
#include "kit/MessageBoxPort.h"
#include "app/SettingsForm.h"
#include "keywords/KeywordsEverywhereForm.h"
#include "kit/ElidedLabel.h"
#include "kit/WindowSizes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using tessaly::MemorySecretStore;
using tessaly::gui::MainForm;
using tessaly::gui::MessageBoxPort;
using tessaly::gui::WindowSizes;

namespace {

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

  std::unique_ptr<MainForm> makeForm() {
    auto form = std::make_unique<MainForm>(std::make_unique<MemorySecretStore>());
    form->port().setBoxesSuppressed(true);
    return form;
  }

  QString iniText() const {
    QFile f(data.path() + QStringLiteral("Tessaly2.ini"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  void writeIni(const QString& text) {
    QFile f(data.path() + QStringLiteral("Tessaly2.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }

  tessaly::test::TempDataDir data;
};

// The most a window's inside may take on its screen: the available area less the frame.
QSize roomFor(const QWidget& window) {
  return window.screen()->availableGeometry().marginsRemoved(WindowSizes::frameMargins(&window)).size();
}

QStringList tabTexts(const QTabWidget* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) out << tabs->tabText(i);
  return out;
}

TEST_F(ShellTest, WindowHasCaptionTabsToolBarAndStatusBarByName) {
  auto form = makeForm();
  EXPECT_EQ(form->objectName(), QStringLiteral("MainForm"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessaly - v2.0.4.7"));
  // The first size shows a tool and its results; a smaller screen bounds it with the frame
  // included, the minimum too.
  const QSize room = roomFor(*form);
  EXPECT_EQ(form->size(), QSize(1100, 760).boundedTo(room).expandedTo(QSize(800, 600).boundedTo(room)));
  EXPECT_EQ(form->minimumSize(), QSize(800, 600).boundedTo(room));

  auto* main = form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(tabTexts(main), (QStringList{QStringLiteral("Home  "), QStringLiteral("Keywords"), QStringLiteral("Trends"),
                                         QStringLiteral("Pins"), QStringLiteral("Boards"), QStringLiteral("People"),
                                         QStringLiteral("Annotations"), QStringLiteral("Tracking")}));
  EXPECT_EQ(main->currentIndex(), 0);

  auto* pins = form->findChild<QTabWidget*>(QStringLiteral("TabControl2"));
  ASSERT_NE(pins, nullptr);
  EXPECT_EQ(tabTexts(pins),
            (QStringList{QStringLiteral("Search"), QStringLiteral("Category"), QStringLiteral("Browse && Scrape")}));
  EXPECT_TRUE(main->widget(3)->isAncestorOf(pins));
  auto* annotations = form->findChild<QTabWidget*>(QStringLiteral("AnnotationsTabControl"));
  ASSERT_NE(annotations, nullptr);
  EXPECT_EQ(tabTexts(annotations),
            (QStringList{QStringLiteral("Search"), QStringLiteral("Pins Links"), QStringLiteral("Keywords")}));
  EXPECT_TRUE(main->widget(6)->isAncestorOf(annotations));
  EXPECT_EQ(pins->currentIndex(), 0);
  EXPECT_EQ(annotations->currentIndex(), 0);

  const QList<QPair<const char*, QString>> buttons = {{"SettingsBtn", QStringLiteral("Settings")},
                                                      {"MessagesBtn", QStringLiteral("Messages")},
                                                      {"HelpBtn", QStringLiteral("Help")},
                                                      {"InfoBtn", QStringLiteral("Info")},
                                                      {"CloseBtn", QStringLiteral("Close")}};
  for (const auto& [name, text] : buttons) {
    auto* b = form->findChild<QToolButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text(), text) << name;
  }
  for (const char* name : {"StatusLabel1", "StatusLabel2", "StatusLabel3"})
    EXPECT_NE(form->findChild<QLabel*>(QLatin1String(name)), nullptr) << name;

  auto* progress = form->findChild<QWidget*>(QStringLiteral("ProgressLayout"));
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isHidden());
  EXPECT_NE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), nullptr);
  auto* stop = form->findChild<QPushButton*>(QStringLiteral("AbortBtn"));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
}

TEST_F(ShellTest, EachGridHostSitsOnItsOwnTab) {
  auto form = makeForm();
  auto* main = form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"));
  ASSERT_EQ(MainForm::gridNames().size(), 7);
  for (int tab = 1; tab <= 7; ++tab) {
    const QString grid = MainForm::gridNameForTab(tab);
    QWidget* host = form->gridHost(grid);
    ASSERT_NE(host, nullptr) << grid.toStdString();
    EXPECT_EQ(host->objectName(), grid + QStringLiteral("Host"));
    EXPECT_TRUE(main->widget(tab)->isAncestorOf(host)) << grid.toStdString();
    EXPECT_NE(host->layout(), nullptr);
  }
  EXPECT_EQ(MainForm::gridNameForTab(3), QStringLiteral("PinGrid"));
  EXPECT_TRUE(MainForm::gridNameForTab(0).isEmpty());
  EXPECT_EQ(MainForm::gridNameForTab(7), QStringLiteral("ChangesGrid"));
  EXPECT_TRUE(MainForm::gridNameForTab(8).isEmpty());
  EXPECT_EQ(form->gridHost(QStringLiteral("NoSuchGrid")), nullptr);
}

TEST_F(ShellTest, SwitchingToAToolTabNamesItsGrid) {
  auto form = makeForm();
  auto* main = form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"));
  QStringList seen;
  QObject::connect(form.get(), &MainForm::currentGridChanged, form.get(),
                   [&seen](const QString& grid, const QString& caption) { seen << grid + QLatin1Char('/') + caption; });
  main->setCurrentIndex(5);
  main->setCurrentIndex(0);
  main->setCurrentIndex(1);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("UserGrid/People"), QStringLiteral("KeywordGrid/Keywords")}));
}

TEST_F(ShellTest, ResizeBelowTheMinimumIsRefused) {
  auto form = makeForm();
  // The room the window was placed in, before the window system framed it.
  const QSize least = QSize(800, 600).boundedTo(roomFor(*form));
  form->show();
  form->resize(700, 500);
  EXPECT_EQ(form->size(), least);
  form->resize(1000, 500);
  EXPECT_EQ(form->size(), QSize(1000, least.height()));
  form->resize(1024, 768);
  EXPECT_EQ(form->size(), QSize(1024, 768));
}

// A window's frame (title bar and borders) is part of what must fit: at 1366x768 with a panel, a
// 1100x760 window plus its title bar put the status bar and Stop below the screen.
TEST_F(ShellTest, WindowsAreFittedWithTheirFrameInsideTheAvailableScreen) {
  const QRect laptop(0, 24, 1366, 744);  // 1366x768 less a 24-pixel top panel
  const QMargins frame(1, 24, 1, 4);
  struct Case {
    const char* name;
    QSize size, least;
    QRect area;
    QPoint centre;
    QRect expected;  // the inside of the window
  } cases[] = {
      {"first size on a laptop", QSize(1100, 760), QSize(800, 600), laptop, laptop.center(),
       QRect(133, 48, 1100, 716)},
      {"a size saved on a larger screen", QSize(1900, 1150), QSize(800, 600), laptop, laptop.center(),
       QRect(1, 48, 1364, 716)},
      {"a dialog centred on a window at the right edge", QSize(600, 400), QSize(), laptop, QPoint(1300, 300),
       QRect(765, 101, 600, 400)},
      {"a minimum taller than the screen gives way", QSize(900, 700), QSize(800, 600), QRect(0, 0, 1024, 600),
       QPoint(512, 300), QRect(63, 24, 900, 572)},
      {"a second screen to the right", QSize(1100, 760), QSize(800, 600), QRect(1366, 0, 1366, 768),
       QPoint(1366, 384), QRect(1367, 24, 1100, 740)},
  };
  for (const Case& c : cases) {
    const QRect inside = WindowSizes::fitted(c.size, c.least, frame, c.area, c.centre);
    EXPECT_EQ(inside, c.expected) << c.name;
    EXPECT_TRUE(c.area.contains(inside.marginsAdded(frame))) << c.name;
  }

  // The real window, with a size saved on a far larger screen: its frame and status bar are on
  // the screen it opens on.
  writeIni(QStringLiteral("[SETTINGS]\nMainFormSize=\"3000,2000\"\nMainFormMaximized=0\n"));
  auto form = makeForm();
  form->show();
  QApplication::processEvents();
  const QRect area = form->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(form->geometry().marginsAdded(WindowSizes::frameMargins(form.get()))));
  EXPECT_TRUE(area.contains(form->frameGeometry()));
  const QWidget* bar = form->findChild<QWidget*>(QStringLiteral("ProgressLayout"))->parentWidget();
  EXPECT_LE(bar->mapToGlobal(QPoint(0, bar->height())).y(), area.bottom() + 1) << "the status bar is on the screen";
}

TEST_F(ShellTest, WindowComesBackAtTheSizeAndStateItWasClosedIn) {
  struct Case {
    const char* name;
    QString stored;      // MainFormSize in the settings file; empty: none
    QString maximized;   // MainFormMaximized
    QSize expected;
    bool expectMaximized;
  } cases[] = {
      {"stored size", QStringLiteral("900,650"), QStringLiteral("0"), QSize(900, 650), false},
      // Never the user's choice (a squeezed size once saved): the first size comes back.
      {"below the minimum: the first size", QStringLiteral("300,200"), QString(), QSize(1100, 760), false},
      {"one side below the minimum: the first size", QStringLiteral("1000,500"), QString(), QSize(1100, 760), false},
      {"not a size: the first size", QStringLiteral("wide"), QString(), QSize(1100, 760), false},
      {"maximised", QStringLiteral("850,620"), QStringLiteral("1"), QSize(850, 620), true},
  };
  for (const Case& c : cases) {
    writeIni(QStringLiteral("[SETTINGS]\nMainFormSize=\"%1\"\nMainFormMaximized=%2\n").arg(c.stored, c.maximized));
    auto form = makeForm();
    const QSize room = roomFor(*form);
    EXPECT_EQ(form->size(), c.expected.boundedTo(room).expandedTo(QSize(800, 600).boundedTo(room))) << c.name;
    EXPECT_EQ(form->windowState().testFlag(Qt::WindowMaximized), c.expectMaximized) << c.name;
    form.reset();
  }

  auto form = makeForm();
  form->show();
  form->resize(1000, 700);
  ASSERT_TRUE(form->close());
  EXPECT_EQ(form->settings().readString(QStringLiteral("MainFormSize")), QStringLiteral("1000,700"));
  EXPECT_EQ(form->settings().readString(QStringLiteral("MainFormMaximized")), QStringLiteral("0"));
}

TEST_F(ShellTest, FirstStartUsesDocumentsFolderFiveThreadsAndNoNetworkLists) {
  auto form = makeForm();
  EXPECT_FALSE(QFile::exists(data.path() + QStringLiteral("Tessaly2.ini")));
  EXPECT_EQ(form->settings().DataDir, data.path());
  EXPECT_EQ(form->settings().WorkingDir, form->settings().DocumentsDir);
  EXPECT_EQ(form->GetNumThreads(), 5);
  EXPECT_TRUE(form->BrowserUserAgents.isEmpty());
  EXPECT_FALSE(form->runState().isRunning);
  EXPECT_FALSE(form->toolState().isPinterestLogin);
  EXPECT_EQ(form->toolState().trendsCounter, 0);
  ASSERT_EQ(form->toolState().SearchExt.size(), 37);
  EXPECT_EQ(form->toolState().SearchExt.first(), QString());
  EXPECT_EQ(form->toolState().SearchExt.at(1), QStringLiteral("a"));
  EXPECT_EQ(form->toolState().SearchExt.at(26), QStringLiteral("z"));
  EXPECT_EQ(form->toolState().SearchExt.at(27), QStringLiteral("0"));
  EXPECT_EQ(form->toolState().SearchExt.last(), QStringLiteral("9"));
}

TEST_F(ShellTest, StoredWorkingFolderIsReadAtStartUp) {
  writeIni(QStringLiteral("[SETTINGS]\nWorkingDir=/srv/projects/\nNumThreads=abc\n"));
  auto form = makeForm();
  EXPECT_EQ(form->settings().WorkingDir, QStringLiteral("/srv/projects/"));
  EXPECT_EQ(form->GetNumThreads(), 5);
}

// Both ways out must run the same close steps.
TEST_F(ShellTest, CloseButtonAndQuitShortcutSaveTheWorkingFolder) {
  const QList<QPair<const char*, std::function<void(MainForm&)>>> ways = {
      {"CloseBtn", [](MainForm& f) { f.findChild<QToolButton*>(QStringLiteral("CloseBtn"))->click(); }},
      {"Ctrl+Q", [](MainForm& f) { QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier); }},
  };
  for (const auto& [name, closeIt] : ways) {
    tessaly::test::TempDataDir own;
    auto form = makeForm();
    int gridSaves = 0;
    form->setSaveGridCols([&gridSaves] { ++gridSaves; });
    form->settings().WorkingDir = QStringLiteral("/home/someone/pins/");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << name;

    closeIt(*form);

    EXPECT_FALSE(form->isVisible()) << name;
    EXPECT_EQ(form->settings().readString(QStringLiteral("WorkingDir")), QStringLiteral("/home/someone/pins/")) << name;
    EXPECT_EQ(gridSaves, 1) << name;
    EXPECT_TRUE(form->port().messages().isEmpty()) << name;  // all grids empty: no question
  }
}

TEST_F(ShellTest, DataInAGridAsksBeforeClosingAndYesKeepsTheWindow) {
  auto form = makeForm();
  int gridSaves = 0;
  form->setGridsNotEmpty([] { return true; });
  form->setSaveGridCols([&gridSaves] { ++gridSaves; });
  form->show();

  form->port().setNextAnswer(true);
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(gridSaves, 0);
  EXPECT_FALSE(iniText().contains(QStringLiteral("WorkingDir")));
  ASSERT_EQ(form->port().messages().size(), 1);
  EXPECT_EQ(form->port().messages().first().kind, MessageBoxPort::Kind::Confirm);
  EXPECT_EQ(form->port().messages().first().text,
            QStringLiteral("Do you want to save your data? Click \"YES\" and use the File button to save the data, "
                           "or click \"NO\" to close the software."));

  form->port().setNextAnswer(false);
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(gridSaves, 1);
  EXPECT_TRUE(iniText().contains(QStringLiteral("WorkingDir")));
  EXPECT_EQ(form->port().messages().size(), 2);
}

// The real question box: a stray Enter or Escape must keep the window and its data.
TEST_F(ShellTest, CloseQuestionKeepsTheWindowOnEnterAndEscape) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox*)> answer;
    bool closes;
  } cases[] = {
      {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, false},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
      {"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, true},
  };
  for (const Case& c : cases) {
    auto form = makeForm();
    form->port().setBoxesSuppressed(false);
    form->setGridsNotEmpty([] { return true; });
    form->show();
    bool yesIsDefault = false, yesOnEscape = false, seen = false;
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = true;
      yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
      yesOnEscape = box->escapeButton() == box->button(QMessageBox::Yes);
      c.answer(box);
    });
    EXPECT_EQ(form->close(), c.closes) << c.name;
    ASSERT_TRUE(seen) << c.name;
    EXPECT_TRUE(yesIsDefault) << c.name;
    EXPECT_TRUE(yesOnEscape) << c.name;
    EXPECT_EQ(form->isVisible(), !c.closes) << c.name;
    form->setGridsNotEmpty({});
  }
}

TEST_F(ShellTest, OtherQuestionsStillDefaultToNo) {
  auto form = makeForm();
  form->port().setBoxesSuppressed(false);
  form->show();
  bool noIsDefault = false;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_FALSE(form->port().confirm(QStringLiteral("Clear all data?")));
  EXPECT_TRUE(noIsDefault) << "Enter on a question whose Yes destroys data answers No";
}

TEST_F(ShellTest, LongStatusTextsAreElidedWithTheWholeTextInTheTooltip) {
  auto form = makeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* label = form->findChild<tessaly::gui::ElidedLabel*>(QStringLiteral("StatusLabel2"));
  ASSERT_NE(label, nullptr);
  const QString shortText = QStringLiteral("12/50");
  const QString longText = QStringLiteral("Processing ") + QString(QStringLiteral("very long status ")).repeated(20);
  form->port().status(2, shortText);
  QApplication::processEvents();
  EXPECT_EQ(label->shownText(), shortText);
  EXPECT_EQ(label->toolTip(), shortText);

  form->port().status(2, longText);
  form->port().status(1, QStringLiteral("Total Items: 106 (24 shown)"));
  QApplication::processEvents();
  EXPECT_EQ(label->text(), longText);
  EXPECT_EQ(label->toolTip(), longText);
  EXPECT_LE(label->width(), form->width());
  EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
  EXPECT_LT(label->shownText().size(), longText.size());
  EXPECT_EQ(form->statusText(2), longText);

  form->showHint(longText);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusLabel3"))->toolTip(), longText);
}

TEST_F(ShellTest, FolderCommandsOpenTheirFoldersThroughTheOpener) {
  auto form = makeForm();
  QList<QUrl> opened;
  form->setUrlOpener([&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  const auto& s = form->settings();

  form->OpenWorkingDir();  // nothing stored: the documents folder
  form->OpenInstallFolder();
  form->OpenDataFolder();
  form->settings().writeString(QStringLiteral("WorkingDir"), QStringLiteral("/srv/exports/"));
  form->OpenWorkingDir();

  EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(s.DocumentsDir), QUrl::fromLocalFile(s.CurDir),
                                 QUrl::fromLocalFile(data.path()), QUrl::fromLocalFile(QStringLiteral("/srv/exports/"))}));
}

TEST_F(ShellTest, PortWritesStatusLabelsAndDrivesTheProgressArea) {
  auto form = makeForm();
  auto& port = form->port();
  port.status(1, QStringLiteral("Searching..."));
  port.status(2, QStringLiteral("12/50"));
  port.status(3, QStringLiteral("Copied"));
  port.status(4, QStringLiteral("ignored"));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusLabel1"))->text(), QStringLiteral("Searching..."));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusLabel2"))->text(), QStringLiteral("12/50"));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusLabel3"))->text(), QStringLiteral("Copied"));

  auto* area = form->findChild<QWidget*>(QStringLiteral("ProgressLayout"));
  auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  port.progress(50, 12);
  EXPECT_FALSE(area->isHidden());
  EXPECT_EQ(bar->maximum(), 50);
  EXPECT_EQ(bar->value(), 12);
  port.progress(-1, 0);
  EXPECT_TRUE(area->isHidden());

  port.warning(QStringLiteral("w"));
  port.information(QStringLiteral("i"));
  port.error(QStringLiteral("e"));
  EXPECT_FALSE(port.confirm(QStringLiteral("c")));  // nothing scripted: No
  ASSERT_EQ(port.messages().size(), 4);
  EXPECT_EQ(port.messages().at(0).kind, MessageBoxPort::Kind::Warning);
  EXPECT_EQ(port.messages().at(1).kind, MessageBoxPort::Kind::Information);
  EXPECT_EQ(port.messages().at(2).kind, MessageBoxPort::Kind::Error);
  EXPECT_EQ(port.messages().at(3).text, QStringLiteral("c"));
}

TEST_F(ShellTest, StopButtonRaisesAbortAndHintTimerClearsTheNotice) {
  auto form = makeForm();
  form->findChild<QPushButton*>(QStringLiteral("AbortBtn"))->click();
  EXPECT_EQ(form->runState().myabort.load(), 1);

  auto* timer = form->findChild<QTimer*>(QStringLiteral("HintTimer"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 3000);
  EXPECT_TRUE(timer->isSingleShot());
  auto* label = form->findChild<QLabel*>(QStringLiteral("StatusLabel3"));
  form->showHint(QStringLiteral("Copied to clipboard"));
  EXPECT_EQ(label->text(), QStringLiteral("Copied to clipboard"));
  EXPECT_TRUE(timer->isActive());
  timer->setInterval(0);  // same path as the 3 s notice, without waiting for it
  timer->start();
  EXPECT_TRUE(QTest::qWaitFor([label] { return label->text().isEmpty(); }, 2000));
  EXPECT_FALSE(timer->isActive());
}

// A box belongs to the window that asked: one parented to the main window opened under a dialog
// above it, whose Close then did nothing.
TEST_F(ShellTest, MessageBoxesOpenOverTheWindowThatAsked) {
  auto form = makeForm();
  form->port().setBoxesSuppressed(false);
  form->show();
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
  } cases[] = {
      {"the main window", [&]() -> QWidget* { return form.get(); }},
      {"Settings",
       [&]() -> QWidget* {
         form->settingsForm()->open();
         return form->settingsForm();
       }},
      {"Keywords Everywhere",
       [&]() -> QWidget* {
         form->keywordsEverywhereForm()->showWindow();
         return form->keywordsEverywhereForm();
       }},
  };
  for (const Case& c : cases) {
    QWidget* asking = c.open();
    asking->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(asking)) << c.name;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, form.get(), [&parent] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      parent = box->parentWidget();
      box->button(QMessageBox::No)->click();
    });
    form->port().confirm(QStringLiteral("Keep the secrets in a file?"));
    EXPECT_EQ(parent, asking) << c.name;
    if (asking != form.get()) asking->close();
  }
  // Nothing that asks stays above its own questions.
  for (QWidget* w : {static_cast<QWidget*>(form->settingsForm()), static_cast<QWidget*>(form->keywordsEverywhereForm())})
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w->objectName().toStdString();
}

TEST_F(ShellTest, SettingsButtonOpensTheSettingsDialogModally) {
  auto form = makeForm();
  form->show();
  QWidget* seenModal = nullptr;
  QTimer::singleShot(0, form.get(), [&seenModal] {
    seenModal = QApplication::activeModalWidget();
    if (seenModal) seenModal->close();
  });
  form->findChild<QToolButton*>(QStringLiteral("SettingsBtn"))->click();
  ASSERT_NE(seenModal, nullptr);
  EXPECT_EQ(seenModal, form->settingsForm());
  EXPECT_EQ(seenModal->parentWidget(), form.get());
}

}  // namespace
