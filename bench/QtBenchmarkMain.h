#pragma once
// The main of a benchmark that needs a Qt application (pictures, timers, queued calls): the
// offscreen platform, so benchmarks run without a display.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

template <class App = QGuiApplication>
int qtBenchmarkMain(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
