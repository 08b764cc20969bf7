// Every test program gets a Qt application object on the offscreen platform, so that queued
// calls, timers and pictures work as they do in the programs.
#include <gtest/gtest.h>
#include <QtGlobal>
#include <QGuiApplication>
#if __has_include(<QApplication>) && defined(TESSALY_TEST_WIDGETS)
#include <QApplication>
#endif

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test may reach the real services: every host points at a closed port on this machine
  // unless a test points it at its own fake server.
  for (const char* var : {"TESSALY_PINTEREST_URL", "TESSALY_TRENDS_URL", "TESSALY_KE_URL", "TESSALY_USER_AGENTS_URL",
                          "TESSALY_SHORTLINK_PREFIX"})
    qputenv(var, "http://127.0.0.1:9");
  ::testing::InitGoogleTest(&argc, argv);
#if defined(TESSALY_TEST_WIDGETS)
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
