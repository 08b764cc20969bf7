// Reading a pin's detail answer: one parse for all key paths against a parse per key path.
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
  const char* rest[] = {
      "domain", "id", "is_repin", "created_at", "grid_title", "is_native", "link", "repin_count",
      "category", "description", "type", "rich_summary|site_name", "aggregated_pin_data|comment_count",
      "aggregated_pin_data|aggregated_stats|saves", "share_count",
      "aggregated_pin_data|aggregated_stats|done", "pinner|id", "pinner|location", "pinner|username",
      "pinner|image_medium_url", "pinner|full_name", "pinner|follower_count", "board|id",
      "board|image_cover_url", "board|url", "board|category", "board|name", "reaction_counts|7",
      "reaction_counts|1", "reaction_counts|13", "reaction_counts|11", "reaction_counts|5",
      "native_creator|image_medium_url", "native_creator|username", "native_creator|location",
      "native_creator|full_name", "native_creator|id", "native_creator|domain_url",
      "native_creator|follower_count", "promoter|image_medium_url", "promoter|username",
      "promoter|location", "promoter|full_name", "promoter|id", "promoter|domain_url",
      "promoter|follower_count", "images|136x136|url", "images|orig|url",
      "videos|video_list|V_720P|url", "videos|video_list|V_720P|duration",
      "videos|video_list|V_720P|thumbnail", "method", "story_pin_data_id", "board_activity|type",
      "dominant_color", "image_signature", "digital_media_source_type", "board|pin_count",
      "board|follower_count"};
  QStringList paths;
  for (const char* r : rest) paths << QStringLiteral("resource_response|data|") + QLatin1String(r);
  paths << QStringLiteral("resource_response|bookmark");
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
