// Reading a pin's detail answer: one parse for all key paths against a parse per key path.
#include "collectors/PinDetails.h"
#include "core/JsonPath.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace {

using tessaly::GetJSONPathValue;
using tessaly::ParsedAnswer;

QString detailAnswer() {
  QFile f(QStringLiteral(__FILE__).section(QLatin1Char('/'), 0, -3) +
          QStringLiteral("/tests/fixtures/pin_detail.json"));
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return QString::fromUtf8(f.readAll());
}

// The key paths the pin tool reads per detail answer, and a few more the other tools read.
QStringList detailPaths() {
  QStringList paths = tessaly::PinDetails::detailKeyPaths();
  paths << QStringLiteral("resource_response|data|board|pin_count")
        << QStringLiteral("resource_response|data|board|follower_count") << QStringLiteral("resource_response|bookmark");
  return paths;
}

void BM_ParsePerPath(benchmark::State& state) {
  const QString json = detailAnswer();
  const QStringList paths = detailPaths();
  for (auto _ : state) {
    for (const QString& p : paths) benchmark::DoNotOptimize(GetJSONPathValue(p, json));
  }
  state.SetItemsProcessed(state.iterations() * paths.size());
  state.counters["paths"] = double(paths.size());
  state.counters["answer_bytes"] = double(json.toUtf8().size());
}
BENCHMARK(BM_ParsePerPath)->Unit(benchmark::kMicrosecond);

void BM_ParseOnce(benchmark::State& state) {
  const QString json = detailAnswer();
  const QStringList paths = detailPaths();
  for (auto _ : state) {
    const ParsedAnswer answer(json);
    for (const QString& p : paths) benchmark::DoNotOptimize(answer.value(p));
  }
  state.SetItemsProcessed(state.iterations() * paths.size());
  state.counters["paths"] = double(paths.size());
}
BENCHMARK(BM_ParseOnce)->Unit(benchmark::kMicrosecond);

// The parse alone, to show what the per-path form repeats.
void BM_ParseOnly(benchmark::State& state) {
  const QString json = detailAnswer();
  for (auto _ : state) benchmark::DoNotOptimize(ParsedAnswer(json).isValid());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
