/*
 * Downloads the media of pin rows and reports what happened. DownloadMIClick or start turns rows
 * into MediaItems and plans them. Refused files and skipped pins are counted before any request.
 * start() then queues dispatch(), which keeps up to threads_ fetchOne calls running on the worker
 * pool. Each worker posts fileDone() back to the main thread, which tallies the result and calls
 * dispatch() again. finish() runs once nothing is out and the queue is empty, and it emits
 * finished(). The RunState flags isRunning and myabort are shared with the rest of the window; the
 * per-object counter lets the destructor wait for its workers.
 */
#include "collectors/MediaDownload.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/Texts.h"
#include "core/UserAgents.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

namespace tessaly {

using namespace Qt::StringLiterals;

const QString MediaDownload::noRowsWarning =
    u"There are no selected rows. Select the row checkboxes for the pins you want."_s;

namespace {

// Pool tasks still out, per object; the destructor waits for them so no hand-back outlives it.
struct Outstanding {
  // Incremented by dispatch() on the main thread and decremented by the worker only after it has
  // posted fileDone().
  std::atomic<int> count{0};
};

// Function-local static keyed by object address: the constructor inserts an entry and the
// destructor takes it. Workers hold the shared_ptr, so the counter outlives the entry.
QHash<const MediaDownload*, std::shared_ptr<Outstanding>>& outstandingTable() {
  static QHash<const MediaDownload*, std::shared_ptr<Outstanding>> table;
  return table;
}

// The final path of `name` inside `folder`, or empty when the name could leave it: the name is
// built from a checked pin id and a fixed suffix, so this is a second line of defence.
QString pathInside(const QString& folder, const QString& name) {
  // Rejects names such as "a/b", "a\\b", ".." or ".x". The parent-folder comparison below catches
  // any other way out.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) return {};
  const QString dir = QDir(folder).absolutePath();
  const QString path = QDir(dir).filePath(name);
  if (QFileInfo(path).absolutePath() != dir) return {};
  return path;
}

// A link under the final name would make the temporary file's rename write through it; the link
// itself is replaced instead, as any existing file of the same name is.
bool clearFinalName(const QString& path, QString* why) {
  const QFileInfo info(path);
  if (info.isSymLink()) {
    if (!QFile::remove(path)) {
      *why = u"could not replace a link"_s;
      return false;
    }
  } else if (info.exists() && !info.isFile()) {
    *why = u"a folder has the file's name"_s;
    return false;
  }
  return true;
}

QString failureReason(const HttpResult& r) {
  // When the proxy could not be reached, its own message is the reason, so such failures group
  // under that text instead of the generic wording.
  switch (r.error) {
    case FetchError::Http: return u"HTTP %1 %2"_s.arg(r.status).arg(r.reason());
    case FetchError::TooLarge: return u"larger than the size limit"_s;
    case FetchError::Timeout: return r.proxyUnreachable ? r.message : u"timed out"_s;
    case FetchError::Connect: return r.proxyUnreachable ? r.message : u"no connection"_s;
    default: return r.message.isEmpty() ? u"download failed"_s : r.message;
  }
}

}  // namespace

QString MediaSummary::text() const {
  // The status line already says "Done" beside it; only a stop is worth a word of its own.
  QString s = (stopped ? u"Stopped: "_s : QString()) + QString::number(written) +
              (written == 1 ? u" file written"_s : u" files written"_s);
  // Example: 3 written, with reasons {"timed out": 2} gives "3 files written, 2 failed (2 timed
  // out)".
  if (failed > 0 || !reasons.isEmpty()) {
    s += u", "_s + QString::number(failed) + u" failed"_s;
    QStringList why;
    QList<QString> keys = reasons.keys();
    // Reasons go by count, largest first, then alphabetically, so {"a": 1, "b": 3} lists as "3 b;
    // 1 a".
    std::sort(keys.begin(), keys.end(), [this](const QString& a, const QString& b) {
      return reasons.value(a) != reasons.value(b) ? reasons.value(a) > reasons.value(b) : a < b;
    });
    for (const QString& k : std::as_const(keys)) why << QString::number(reasons.value(k)) + u" "_s + k;
    if (!why.isEmpty()) s += u" ("_s + why.join(u"; "_s) + u')';
  }
  if (skippedPins > 0)
    s += u", "_s + QString::number(skippedPins) + (skippedPins == 1 ? u" pin"_s : u" pins"_s) +
         u" skipped (unusable pin id)"_s;
  if (notReached > 0) s += u", "_s + QString::number(notReached) + u" not downloaded"_s;
  return s;
}

MediaDownload::MediaDownload(AppSettings& settings, RunState& run, RunEngine& engine, UserPort& port, QObject* parent)
    : QObject(parent), settings_(settings), run_(run), engine_(engine), port_(port) {
  outstandingTable().insert(this, std::make_shared<Outstanding>());
}

MediaDownload::~MediaDownload() {
  // If workers are still out, the abort flag cuts their requests, then the object polls every 5
  // ms. A worker decrements only after posting, so at zero no worker will post again.
  const std::shared_ptr<Outstanding> out = outstandingTable().take(this);
  if (out && out->count.load() > 0) {
    run_.myabort = 1;
    while (out->count.load() > 0) QThread::msleep(5);
  }
}

bool MediaDownload::isSafePinId(const QString& pinId) {
  // The pin tools' own alphabet has no "." nor separator, so no name made from it leaves the
  // folder; the length keeps the longest name ("-IdeaPin-page-N-video.mp4" after it) within
  // what file systems allow.
  if (pinId.isEmpty() || pinId.size() > kMaxPinIdLength) return false;
  // Only ASCII letters, digits, "_" and "-" pass, after the empty and length checks: "123_ab-C"
  // passes, "12.3" fails.
  return std::all_of(pinId.cbegin(), pinId.cend(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
           u == u'-';
  });
}

bool MediaDownload::isFetchable(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  if (!u.isValid()) return false;
  const QString scheme = u.scheme().toLower();
  return (scheme == u"http"_s || scheme == u"https"_s) && !u.host().isEmpty();
}

QString MediaDownload::pinIdFromCell(const QString& cell) {
  // "<a href=x>123</a>" gives "123". With no ">" the whole cell is used; with no "<" after it, the
  // text runs to the end.
  const qsizetype gt = cell.indexOf(u'>');
  if (gt < 0) return cell.trimmed();
  const qsizetype lt = cell.indexOf(u'<', gt + 1);
  return cell.mid(gt + 1, lt < 0 ? -1 : lt - gt - 1).trimmed();
}

QString MediaDownload::hiddenValue(const QString& hidden, const QString& key) {
  // With "IdeaLinks:u1^u2|OriginalImage:x" and key "IdeaLinks" the result is "u1^u2". The first
  // occurrence of "key:" wins, and the value is not trimmed here.
  const QString marker = key + u':';
  const qsizetype p = hidden.indexOf(marker);
  if (p < 0) return {};
  const qsizetype from = p + marker.size();
  const qsizetype bar = hidden.indexOf(u'|', from);
  return hidden.mid(from, bar < 0 ? -1 : bar - from);
}

MediaItem MediaDownload::itemForRow(const ResultsTable& grid, int row) {
  MediaItem item;
  // Column 0 holds the hidden data. A column index above 0 means the column exists.
  const QString hidden = grid.cell(0, row);
  const int idCol = ColExists(grid, u"Pin ID"_s);
  const int videoCol = ColExists(grid, u"Video Link"_s);
  item.pinId = idCol > 0 ? pinIdFromCell(grid.cell(idCol, row)) : QString();
  item.ideaLinks = hiddenValue(hidden, u"IdeaLinks"_s);
  item.originalImage = hiddenValue(hidden, u"OriginalImage"_s).trimmed();
  item.videoLink = videoCol > 0 ? grid.cell(videoCol, row).trimmed() : QString();
  return item;
}

QList<MediaItem> MediaDownload::itemsOf(const ResultsTable& grid, bool checkedOnly) {
  QList<MediaItem> items;
  const int idCol = ColExists(grid, u"Pin ID"_s);
  // Row 0 is the header.
  for (int row = 1; row < grid.rowCount(); ++row) {
    if (grid.isRowHidden(row) || (checkedOnly && !grid.isChecked(row))) continue;
    // The empty row of a cleared table is not a pin.
    if (idCol > 0 && grid.cell(idCol, row).trimmed().isEmpty() && grid.cell(0, row).isEmpty()) continue;
    items << itemForRow(grid, row);
  }
  return items;
}

MediaPlan MediaDownload::plan(const QList<MediaItem>& items) {
  MediaPlan p;
  QSet<QString> names;
  auto add = [&](const QString& url, const QString& name, bool video) {
    // Dedup runs before the address checks, so a pin listed twice is refused or fetched once only.
    if (names.contains(name)) return;  // the same pin twice: its files once
    names.insert(name);
    const QString u = url.trimmed();
    // The placeholder texts count as having no address at all.
    if (u.isEmpty() || u == nothingText || u == notGivenText || u == notFoundText) {
      ++p.refused;
      p.reasons << u"no media address"_s;
    } else if (!isFetchable(u)) {
      ++p.refused;
      p.reasons << u"not an http or https address"_s;
    } else {
      p.files << MediaFile{u, name, video};
    }
  };
  for (const MediaItem& item : items) {
    if (!isSafePinId(item.pinId)) {
      ++p.skippedPins;
      continue;
    }
    // For an idea pin, only its page links are fetched. Pages are numbered from 1 over non-blank
    // links, so "a.jpg^b.mp4" gives "ID-IdeaPin-page-1-image.jpg" and
    // "ID-IdeaPin-page-2-video.mp4". Any ".mp4" in the link makes it a video.
    if (!item.ideaLinks.isEmpty()) {
      int n = 0;
      for (const QString& link : item.ideaLinks.split(u'^', Qt::SkipEmptyParts)) {
        if (link.trimmed().isEmpty()) continue;
        ++n;
        const bool video = link.toLower().contains(u".mp4"_s);
        add(link, item.pinId + u"-IdeaPin-page-"_s + QString::number(n) + (video ? u"-video.mp4"_s : u"-image.jpg"_s),
            video);
      }
      continue;
    }
    // An ordinary pin yields its video plus the original image as "-video-thumbnail.jpg", or only
    // the image as "-pin-image.jpg". An empty original image is refused as having no address.
    const bool hasVideo = !item.videoLink.isEmpty() && item.videoLink != notGivenText;
    if (hasVideo) add(item.videoLink, item.pinId + u"-video.mp4"_s, true);
    add(item.originalImage, item.pinId + (hasVideo ? u"-video-thumbnail.jpg"_s : u"-pin-image.jpg"_s), false);
  }
  return p;
}

MediaDownload::FileResult MediaDownload::fetchOne(const MediaFile& file, const QString& folder,
                                                  const HttpSession& session, const std::atomic<int>* abortFlag,
                                                  qint64 videoCap, qint64 pictureCap) {
  FileResult out;
  // A file taken off the queue before Stop but run after it ends here as aborted, so it counts as
  // not reached.
  if (abortFlag && abortFlag->load() == 1) {
    out.aborted = true;
    return out;
  }
  const QString path = pathInside(folder, file.fileName);
  if (path.isEmpty()) {
    out.reason = u"unsafe file name"_s;
    return out;
  }
  HttpRequest rq = HttpRequest::get(file.url);
  rq.headers << "User-Agent: " + UserAgents::random().toUtf8()
             << "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
  rq.abortFlag = abortFlag;
  rq.media = true;
  // A video streams straight to its final path, up to videoCap. A picture is held in memory, up to
  // pictureCap, and is decoded and re-saved below.
  if (file.video) {
    if (!clearFinalName(path, &out.reason)) return out;
    rq.maxBodyBytes = videoCap;
    rq.downloadTo = path;
    // A large video may take the media bound (a multiple of the time-out); a stalled one ends
    // after the time-out.
  } else {
    rq.maxBodyBytes = pictureCap;
  }
  const HttpResult r = session.send(rq);
  if (!r.ok()) {
    // The aborted flag lets fileDone() count a cut request as not reached instead of failed.
    out.aborted = r.error == FetchError::Aborted;
    out.reason = failureReason(r);
    return out;
  }
  if (file.video) {
    out.ok = true;
    return out;
  }
  QImage image = QImage::fromData(r.body);
  if (image.isNull()) {
    out.reason = u"not a picture"_s;
    return out;
  }
  if (image.hasAlphaChannel()) {
    // JPEG has no transparency; transparent parts become white, as on a page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
  // leaves an existing file as it was.
  if (!clearFinalName(path, &out.reason)) return out;
  QSaveFile save(path);
  if (!save.open(QIODevice::WriteOnly) || !image.save(&save, "JPG", 90) || !save.commit()) {
    out.reason = u"could not write the file"_s;
    return out;
  }
  out.ok = true;
  return out;
}

bool MediaDownload::DownloadMIClick(const ResultsTable& grid,
                                    const std::function<QString(const QString&)>& pickFolder, int numThreads) {
  // Refused while this download or any other run is in progress.
  if (active_ || run_.isRunning) return false;
  const QList<MediaItem> items = itemsOf(grid, true);
  if (items.isEmpty()) {
    port_.warning(noRowsWarning);
    port_.status(3, u"Done"_s);
    return false;
  }
  // The picker receives the working folder. An empty answer means cancelled, and nothing starts.
  const QString folder = pickFolder ? pickFolder(settings_.WorkingDir) : QString();
  if (folder.isEmpty()) return false;
  return start(items, folder, numThreads);
}

bool MediaDownload::start(const QList<MediaItem>& items, const QString& folder, int numThreads) {
  // total_ counts only the planned files. Refused files and skipped pins are in the summary before
  // any fetch, so progress reaches total_ exactly when the last fetch reports.
  if (active_ || run_.isRunning) return false;
  const MediaPlan p = plan(items);
  summary_ = MediaSummary{};
  summary_.skippedPins = p.skippedPins;
  summary_.failed = p.refused;
  for (const QString& why : p.reasons) summary_.reasons[why] += 1;
  folder_ = folder;
  queue_ = p.files;
  total_ = int(p.files.size());
  done_ = 0;
  out_ = 0;
  threads_ = qBound(1, numThreads, 15);
  active_ = true;
  run_.isRunning = true;
  // Cleared so that a Stop from an earlier run does not end this one at once.
  run_.myabort = 0;
  engine_.ControlsState(u"disable"_s);
  port_.progress(qMax(1, total_), 0);
  port_.status(3, u"Downloading 0 of %1"_s.arg(total_));
  // If the folder cannot be made, every planned file counts as failed under one reason and the
  // queue is emptied; dispatch() then finishes at once because nothing is out.
  if (!QDir().mkpath(folder)) {
    summary_.failed += total_;
    if (total_ > 0) summary_.reasons[u"could not create the folder"_s] += total_;
    queue_.clear();
  }
  // Started from the event loop so a caller connected after start() still hears finished().
  QMetaObject::invokeMethod(this, [this] { dispatch(); }, Qt::QueuedConnection);
  return true;
}

MediaSummary MediaDownload::runAndWait(const QList<MediaItem>& items, const QString& folder, int numThreads) {
  QEventLoop loop;
  // Connected before start() so that finished() quits this loop, and removed afterwards. When
  // start() refuses, the loop is skipped and the previous summary is returned.
  const auto c = connect(this, &MediaDownload::finished, &loop, &QEventLoop::quit);
  if (start(items, folder, numThreads)) loop.exec();
  disconnect(c);
  return summary_;
}

// dispatch() then drops the queue, and requests in flight see the flag through their abortFlag.
void MediaDownload::stop() { run_.myabort = 1; }

void MediaDownload::dispatch() {
  if (!active_) return;
  // After Stop, every queued file counts as not reached and none is started.
  if (run_.myabort.load() == 1) {
    summary_.notReached += int(queue_.size());
    queue_.clear();
  }
  const std::shared_ptr<Outstanding> outstanding = outstandingTable().value(this);
  // Values are copied into the task so the worker reads no member. The session takes the fetcher's
  // network options as they are now.
  while (out_ < threads_ && !queue_.isEmpty()) {
    const MediaFile file = queue_.takeFirst();
    ++out_;
    outstanding->count.fetch_add(1);
    const HttpSession session = engine_.fetcher().session();
    const std::atomic<int>* flag = &run_.myabort;
    const QString folder = folder_;
    const qint64 vCap = videoCap_, pCap = pictureCap_;
    HttpFetcher::workerPool().start([this, file, folder, session, flag, vCap, pCap, outstanding] {
      const FileResult r = fetchOne(file, folder, session, flag, vCap, pCap);
      // The post comes before the decrement, so the destructor's wait covers it.
      QMetaObject::invokeMethod(this, [this, r] { fileDone(r); }, Qt::QueuedConnection);
      outstanding->count.fetch_sub(1);
    });
  }
  // Reached from start()'s queued call when the plan had no files, or from the last fileDone().
  if (out_ == 0 && queue_.isEmpty()) finish();
}

// Runs on the main thread. processEvents() lets a Stop click land before dispatch() refills the
// freed slot.
void MediaDownload::fileDone(const FileResult& r) {
  --out_;
  ++done_;
  if (r.ok) ++summary_.written;
  else if (r.aborted) ++summary_.notReached;
  else {
    ++summary_.failed;
    summary_.reasons[r.reason] += 1;
  }
  port_.status(3, u"Downloading %1 of %2"_s.arg(done_).arg(total_));
  port_.progress(qMax(1, total_), done_);
  port_.processEvents();
  dispatch();
}

void MediaDownload::finish() {
  active_ = false;
  // A download counts as stopped only if the abort flag is still set when the last file reports.
  summary_.stopped = run_.myabort.load() == 1;
  run_.isRunning = false;
  engine_.ControlsState(u"enable"_s);
  port_.progress(-1, 0);
  port_.status(3, summary_.text());
  Q_EMIT finished(summary_, folder_);
}

}  // namespace tessaly
