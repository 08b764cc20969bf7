// The browser windows' tests: like every test program they run offscreen against 127.0.0.1 only,
// and the browser engine is prepared before the application object exists, as in the program.
#include "browser/WebPageView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* var : {"TESSALY_PINTEREST_URL", "TESSALY_TRENDS_URL", "TESSALY_KE_URL", "TESSALY_USER_AGENTS_URL",
                          "TESSALY_SHORTLINK_PREFIX"})
    qputenv(var, "http://127.0.0.1:9");
  ::testing::InitGoogleTest(&argc, argv);
  // The engine writes its profile files in the background, even after a view is gone: the tests'
  // data folders live under one folder that goes only after the application (and the engine).
  QTemporaryDir dataRoot;
  qputenv("TESSALY_BROWSER_TEST_ROOT", dataRoot.path().toUtf8());
  tessaly::gui::WebPageView::prepareEngine();
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
