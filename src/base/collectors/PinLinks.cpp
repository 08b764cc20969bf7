#include "collectors/PinLinks.h"

#include "collectors/BoardLinks.h"
#include "collectors/PinSearch.h"
#include "core/JsonPath.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "table/ResultsTable.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <curl/curl.h>

#include <QSet>

#include <algorithm>
#include <mutex>
#include <thread>

namespace tessaly {

namespace {

// Markers are ASCII, so an ASCII-only lower-cased copy finds them at the same positions as in the
// original, and values are cut from the original: promoted pin ids are case-sensitive.
QString asciiLower(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
  }
  return out;
}

QString withoutTrailingSlash(const QString& root) {
  QString r = MyTrim(root);
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

}  // namespace

QString PinIdFromLine(const QString& line) {
  QString s = line;
  const qsizetype pin = asciiLower(s).indexOf(QLatin1String("/pin/"));
  if (pin >= 0) s.remove(0, pin + 1);  // through the "/" that opens "/pin/"
  const qsizetype next = s.indexOf(QLatin1Char('/'));
  if (next >= 0) s.remove(0, next + 1);
  const qsizetype after = s.indexOf(QLatin1Char('/'));
  if (after >= 0) s.truncate(after);
  return MyTrim(s);
}

bool IsShortLink(const QString& line, const QString& shortlinkPrefix) {
  const QString prefix = MyTrim(shortlinkPrefix);
  return !prefix.isEmpty() && line.toLower().contains(prefix.toLower());
}

namespace {

// One cookie jar for every short link the program follows, as a browser session would keep it.
struct CookieShare {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  CookieShare() {
    share = curl_share_init();
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CookieShare::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<CookieShare*>(self)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<CookieShare*>(self)->locks[data].unlock();
  }
};

CookieShare& cookieShare() {
  // Created after curl_global_init and never freed: it lives as long as the program.
  static CookieShare* instance = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return new CookieShare;
  }();
  return *instance;
}

size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Keeps the last status line, so a refused link reports e.g. "HTTP/1.1 404 Not Found".
size_t keepStatusLine(char* data, size_t size, size_t count, void* target) {
  const QByteArray header(data, qsizetype(size * count));
  if (header.startsWith("HTTP/")) *static_cast<QString*>(target) = QString::fromLatin1(header.trimmed());
  return size * count;
}

ShortLinkAnswer followRedirects(const QByteArray& url) {
  ShortLinkAnswer answer;
  CookieShare& cookies = cookieShare();
  CURL* h = curl_easy_init();
  if (!h) {
    answer.error = QStringLiteral("could not create an HTTP client");
    return answer;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  QString statusLine;
  curl_slist* headers = curl_slist_append(
      nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; Tessaly)");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
  if (cookies.share) curl_easy_setopt(h, CURLOPT_SHARE, cookies.share);
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discardBody);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &keepStatusLine);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &statusLine);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    answer.finalUrl = QString::fromUtf8(effective);
  if (code != CURLE_OK) {
    answer.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
  } else if (status >= 400) {
    answer.error = statusLine.isEmpty() ? QStringLiteral("HTTP error %1").arg(status) : statusLine;
  } else {
    answer.ok = true;
  }
  curl_easy_cleanup(h);
  curl_slist_free_all(headers);
  return answer;
}

}  // namespace

ShortLinkAnswer ResolveShortLink(const QString& url) {
  const QByteArray wire = MyTrim(url).toUtf8();
  if (!QCoreApplication::instance()) return followRedirects(wire);
  // The window stays live while the link is followed, as during every other blocking fetch.
  ShortLinkAnswer answer;
  QEventLoop loop;
  std::thread worker([&] {
    answer = followRedirects(wire);
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return answer;
}

QStringList MemoLines(const QString& memoText) {
  if (memoText.isEmpty()) return {};
  QString text = memoText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

QString ManualTotalText(const QString& memoText) {
  int count = 0;
  for (const QString& line : MemoLines(memoText))
    if (!MyTrim(line).isEmpty()) ++count;
  return QStringLiteral("Total: ") + QString::number(count);
}

PinLinks::PinLinks(RunState& run, RunEngine& engine, UserPort& port, PinSearch& pins,
                   const QString& pinterestRoot, const QString& shortlinkPrefix)
    : run_(run), engine_(engine), port_(port), pins_(pins), root_(withoutTrailingSlash(pinterestRoot)),
      shortlinkPrefix_(shortlinkPrefix) {}

PinLinks::Outcome PinLinks::ManualAnalyzeBtnClickThreads(ResultsTable& PinGrid, const QString& memoText,
                                                         int rowHeight, int numThreads) {
  rowsAdded_ = 0;
  if (MyTrim(memoText).isEmpty()) {
    port_.warning(QStringLiteral("There are no pin links provided. Enter at least one pin link or use the "
                                 "Browser/Content tools to extract links."));
    return Outcome::NoLinks;
  }
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
  const QStringList lines = MemoLines(memoText);
  const int n = int(lines.size());
  port_.progress(n, 0);
  PinGrid.beginUpdate();

  QSet<QString> seen;
  for (int i = 0; i < n && run_.myabort != 1; ++i) {
    port_.status(2, QStringLiteral("Processing pin ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(n));
    QString line = MyTrim(lines.at(i));
    if (IsShortLink(line, shortlinkPrefix_)) {
      const ShortLinkAnswer followed = ResolveShortLink(line);
      if (!followed.ok) {
        PinGrid.endUpdate();
        engine_.endWithoutRun();
        port_.error(followed.error);
        return Outcome::ShortLinkFailed;
      }
      line = followed.finalUrl;
    }
    const QString id = PinIdFromLine(line);
    if (seen.contains(id) || !IsPin(id)) continue;
    seen.insert(id);
    PinSearch::addPinRow(PinGrid, root_, id, rowHeight);
    ++rowsAdded_;
    port_.progress(n, rowsAdded_);
    if (rowsAdded_ % 25 == 0) port_.processEvents();
  }
  PinGrid.endUpdate();

  if (run_.myabort == 1) {
    engine_.endWithoutRun();
    port_.status(2, QStringLiteral("Done"));
    return Outcome::Stopped;
  }
  return pins_.PinSearchMoreData(PinGrid, QStringLiteral("NOT-EXTRACTED"), numThreads) ? Outcome::RunStarted
                                                                                      : Outcome::NoRun;
}

}  // namespace tessaly
