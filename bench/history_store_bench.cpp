// The tracking history on SQLite: storing a run of 1,000 and 10,000 items, the diff of two
// 10,000-item runs (both read from the store), one item's history over 365 runs, and the file's
// size per observation. All of them run against one store already holding many observations
// (TESSALY_BENCH_OBSERVATIONS, 10 million unless set lower), so the timings are those of a store
// in long use. Building that store is not timed; it takes a while.
#include "tracking/HistoryStore.h"
#include "tracking/RunDiff.h"

#include "QtBenchmarkMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

constexpr int kRunItems = 10000;
constexpr int kHistoryRuns = 365;

// A search's results drift: each run keeps most pins, loses a few and gains as many new ones.
class ResultsDrift {
public:
  explicit ResultsDrift(int size, int seed) : rng_(seed) {
    for (int i = 0; i < size; ++i) ids_.push_back(next_++);
  }
  QList<Observation> nextRun(double churn) {
    std::uniform_int_distribution<int> pick(0, int(ids_.size()) - 1);
    for (int i = 0; i < int(ids_.size() * churn); ++i) ids_[size_t(pick(rng_))] = next_++;
    std::shuffle(ids_.begin(), ids_.end(), rng_);
    QList<Observation> out;
    out.reserve(qsizetype(ids_.size()));
    std::uniform_int_distribution<int> saves(0, 250000);
    for (size_t i = 0; i < ids_.size(); ++i) {
      Observation o;
      o.kind = ItemKind::Pin;
      o.key = QString::number(ids_[i]);
      o.label = u"Pin title "_s + QString::number(ids_[i] % 977);
      o.rank = int(i) + 1;
      o.figures[Figure::Saves] = saves(rng_);
      o.figures[Figure::Repins] = saves(rng_) / 100;
      o.figures[Figure::Comments] = saves(rng_) / 5000;
      o.figures[Figure::Reactions] = saves(rng_) / 1000;
      o.figures[Figure::Followers] = saves(rng_) * 3;
      o.mine = ids_[i] % 97 == 0;
      out.append(std::move(o));
    }
    return out;
  }
  qint64 anyId() const { return ids_.front(); }

private:
  std::mt19937 rng_;
  std::vector<qint64> ids_;
  qint64 next_ = 880000000000000LL;
};

struct BigStore {
  QTemporaryDir dir;
  QString path;
  qint64 observations = 0;
  qint64 bigQuery = 0, dailyQuery = 0, storeQuery = 0;
  QList<qint64> bigRuns;
  QString dailyItem;
  double bytesPerObservation = 0;
  double buildSeconds = 0;

  BigStore() {
    path = dir.filePath(u"History.sqlite"_s);
    const qint64 target = qEnvironmentVariableIntValue("TESSALY_BENCH_OBSERVATIONS") > 0
                              ? qEnvironmentVariableIntValue("TESSALY_BENCH_OBSERVATIONS")
                              : 10'000'000;
    HistoryStore store;
    if (!store.open(path)) qFatal("%s", qPrintable(store.error()));
    bigQuery = *store.addQuery({0, u"big"_s, u"pins search"_s, uR"({"phrase":"boho bedroom"})"_s, 86400});
    dailyQuery = *store.addQuery({0, u"daily"_s, u"pins search"_s, uR"({"phrase":"rattan"})"_s, 86400});
    storeQuery = *store.addQuery({0, u"stored"_s, u"pins search"_s, uR"({"phrase":"linen"})"_s, 0});
    QElapsedTimer t;
    t.start();
    ResultsDrift daily(100, 2);
    dailyItem = QString::number(daily.anyId());
    for (int r = 0; r < kHistoryRuns; ++r) {
      QList<Observation> run = daily.nextRun(0.02);
      // The tracked item stays in the results all year.
      run[r % run.size()].key = dailyItem;
      finish(store, dailyQuery, run);
    }
    ResultsDrift big(kRunItems, 1);
    while (observations < target) {
      bigRuns.append(finish(store, bigQuery, big.nextRun(0.05)));
      std::fprintf(stderr, "\rbuilding the store: %lld observations", static_cast<long long>(observations));
    }
    std::fprintf(stderr, "\n");
    buildSeconds = t.elapsed() / 1000.0;
    QSqlQuery q(store.database());
    q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    q.finish();
    store.close();
    bytesPerObservation = double(QFileInfo(path).size()) / double(observations);
  }

  qint64 finish(HistoryStore& store, qint64 query, const QList<Observation>& run) {
    const qint64 id = *store.beginRun(query);
    if (!store.finishRun(id, RunStatus::Ok, u"bench"_s, run)) qFatal("%s", qPrintable(store.error()));
    observations += run.size();
    return id;
  }
};

BigStore& bigStore() {
  static BigStore s;
  return s;
}

// A new process stores its run: the store is opened cold for each (not timed).
void BM_StoreRun(benchmark::State& state) {
  BigStore& big = bigStore();
  ResultsDrift drift(int(state.range(0)), 3);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<HistoryStore>();
    if (!store->open(big.path)) qFatal("%s", qPrintable(store->error()));
    const QList<Observation> run = drift.nextRun(0.05);
    state.ResumeTiming();
    const qint64 id = *store->beginRun(big.storeQuery);
    if (!store->finishRun(id, RunStatus::Ok, u"bench"_s, run)) qFatal("%s", qPrintable(store->error()));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = double(state.range(0));
  state.counters["store_observations"] = double(big.observations);
}
BENCHMARK(BM_StoreRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The last two 10,000-item runs of a search, read from the store and compared.
void BM_DiffTwoRuns(benchmark::State& state) {
  BigStore& big = bigStore();
  HistoryStore store;
  if (!store.open(big.path)) qFatal("%s", qPrintable(store.error()));
  const qint64 from = big.bigRuns.at(big.bigRuns.size() - 2), to = big.bigRuns.last();
  qsizetype changes = 0;
  for (auto _ : state) {
    const std::optional<Snapshot> a = store.snapshot(from), b = store.snapshot(to);
    const QList<ItemChange> diff = diffRuns(*a, *b);
    changes = diff.size();
    benchmark::DoNotOptimize(diff.data());
  }
  state.counters["rows"] = double(changes);
}
BENCHMARK(BM_DiffTwoRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItemHistory365Runs(benchmark::State& state) {
  BigStore& big = bigStore();
  HistoryStore store;
  if (!store.open(big.path)) qFatal("%s", qPrintable(store.error()));
  qsizetype points = 0;
  for (auto _ : state) {
    const std::optional<QList<HistoryPoint>> h = store.history(big.dailyQuery, ItemKind::Pin, big.dailyItem);
    points = h->size();
    benchmark::DoNotOptimize(h->data());
  }
  state.counters["runs"] = double(points);
}
BENCHMARK(BM_ItemHistory365Runs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not a timing: the file's bytes per stored observation, items, runs and indexes included.
void BM_BytesPerObservation(benchmark::State& state) {
  BigStore& big = bigStore();
  for (auto _ : state) benchmark::DoNotOptimize(big.bytesPerObservation);
  state.counters["bytes_per_observation"] = big.bytesPerObservation;
  state.counters["observations"] = double(big.observations);
  state.counters["build_seconds"] = big.buildSeconds;
}
BENCHMARK(BM_BytesPerObservation)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qtBenchmarkMain(argc, argv); }
