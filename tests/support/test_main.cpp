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
  ::testing::InitGoogleTest(&argc, argv);
#if defined(TESSALY_TEST_WIDGETS)
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
