#pragma once
// Saves the pictures and videos of chosen pin rows into a folder: names every file after its pin,
// fetches up to numThreads files at once on the worker pool, writes each through a temporary name,
// and ends with an honest count of what was written, what failed and why.
#include "core/AppSettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tessaly {

class HttpSession;
class ResultsTable;
class RunEngine;
class UserPort;
struct RunState;

// What one pin row offers for download.
struct MediaItem {
  QString pinId;
  QString ideaLinks;      // "address^address^..."; empty for an ordinary pin
  QString originalImage;  // the full-size picture of an ordinary pin
  QString videoLink;      // "not-given" (or empty) when the pin has no video
};

// One file to fetch: the address and the bare file name it is saved under.
struct MediaFile {
  QString url;
  QString fileName;
  bool video = false;  // written as received; otherwise decoded and saved as JPEG
};

struct MediaPlan {
  QList<MediaFile> files;
  int skippedPins = 0;  // pin ids no file may be named after
  // Files refused before any request (an address that is not http/https, or none), with why.
  int refused = 0;
  QStringList reasons;
};

struct MediaSummary {
  int written = 0;
  int failed = 0;       // refused, fetch failed, not a picture, not writable
  int skippedPins = 0;  // rows whose pin id was unusable
  int notReached = 0;   // left out by "Stop"
  bool stopped = false;
  QHash<QString, int> reasons;  // why files failed, with how many each
  // "4 files written" / "3 files written, 2 failed (...)" / "Stopped: ...".
  QString text() const;
  bool allWritten() const { return failed == 0 && skippedPins == 0 && written > 0 && !stopped; }
};

class MediaDownload : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 videoCap = 2LL * 1024 * 1024 * 1024;
  static constexpr qint64 pictureCap = 50LL * 1024 * 1024;
  static const QString noRowsWarning;  // "There are no selected rows. ..."

  // All must outlive the object; `engine` is used for its ControlsState (the window's lock and
  // progress area with "Stop").
  MediaDownload(AppSettings& settings, RunState& run, RunEngine& engine, UserPort& port, QObject* parent = nullptr);
  // Stops and waits for its workers.
  ~MediaDownload() override;

  // The forms of pin id the pin tools accept (IsPin): digits, or a promoted pin's letters, digits,
  // "_" and "-"; never a path separator or a ".". At most kMaxPinIdLength characters.
  static constexpr int kMaxPinIdLength = 200;
  static bool isSafePinId(const QString& pinId);
  // Only http and https addresses with a host are fetched.
  static bool isFetchable(const QString& url);
  // The visible text of a "Pin ID" cell (between its first ">" and the next "<"), or the cell.
  static QString pinIdFromCell(const QString& cell);
  // The value of `key` in a row's hidden data, after "key:" up to the next "|".
  static QString hiddenValue(const QString& hidden, const QString& key);
  static MediaItem itemForRow(const ResultsTable& grid, int row);
  // The rows' items in display order (hidden rows left out); `checkedOnly`: ticked rows only.
  static QList<MediaItem> itemsOf(const ResultsTable& grid, bool checkedOnly);
  // The files of the items, their names checked; unusable ids and addresses are counted.
  static MediaPlan plan(const QList<MediaItem>& items);

  // The menu command: ticked rows, the folder from `pickFolder` (given the working folder; empty:
  // cancelled), then the download on the worker pool. True when a download started.
  bool DownloadMIClick(const ResultsTable& grid, const std::function<QString(const QString&)>& pickFolder,
                       int numThreads);
  // Starts the download of `items` into `folder` and returns at once; finished() follows.
  bool start(const QList<MediaItem>& items, const QString& folder, int numThreads);
  // start(), then waits in a local event loop until it ends (the command-line program).
  MediaSummary runAndWait(const QList<MediaItem>& items, const QString& folder, int numThreads);
  // "Stop": no new file starts; a file being fetched is cut and leaves nothing behind.
  void stop();
  bool isActive() const { return active_; }
  const MediaSummary& lastSummary() const { return summary_; }

  // Tests shrink the caps to exercise them without gigabytes.
  void setCaps(qint64 video, qint64 picture) {
    videoCap_ = video;
    pictureCap_ = picture;
  }

  struct FileResult {
    bool ok = false;
    bool aborted = false;
    QString reason;
  };
  // Fetches one file into `folder` (the worker's part; any thread).
  static FileResult fetchOne(const MediaFile& file, const QString& folder, const HttpSession& session,
                             const std::atomic<int>* abortFlag, qint64 videoCap, qint64 pictureCap);

Q_SIGNALS:
  // On the main thread, after the last file; `folder` is where the files went.
  void finished(const tessaly::MediaSummary& summary, const QString& folder);

private:
  void dispatch();
  void fileDone(const FileResult& result);
  void finish();

  AppSettings& settings_;
  RunState& run_;
  RunEngine& engine_;
  UserPort& port_;
  qint64 videoCap_ = videoCap;
  qint64 pictureCap_ = pictureCap;
  bool active_ = false;
  QString folder_;
  QList<MediaFile> queue_;
  int total_ = 0;
  int done_ = 0;
  int out_ = 0;
  int threads_ = 1;
  MediaSummary summary_;
};

}  // namespace tessaly
