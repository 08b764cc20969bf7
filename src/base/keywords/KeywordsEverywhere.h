#pragma once
// The Keywords Everywhere tool without its window: the API client (credits, keyword data in
// batches of 90) and the filling of KEGrid from its answers. The API key is passed in for each
// call and only ever travels in the "Authorization" header; no message, status or error text
// this class produces contains it.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class HttpFetcher;
class ResultsTable;
class UserPort;
struct Hosts;
struct HttpResult;
struct RunState;

struct KeRequestOptions {
  QString country;         // code sent; empty for Global
  QString countryDisplay;  // what the "Country" column shows ("Global" for the empty code)
  QString currency = QStringLiteral("usd");
  QString dataSource = QStringLiteral("cli");
};

// What one run did, for the window's status and tessaly-cli's last line.
struct KeRunSummary {
  int waiting = 0;       // rows that were waiting for data when the run started
  int filled = 0;        // of those, rows the answers filled
  int requests = 0;      // batches sent
  int failedRequests = 0;
  bool stopped = false;
  bool refused = false;  // nothing was sent (no key, empty table, unusable address, run on)
  // "Filled 180 of 200 keywords in 3 requests; 1 request failed."
  QString text() const;
};

class KeywordsEverywhere {
public:
  static constexpr int maxKeywords = 90;
  using Batch = QList<QPair<QString, int>>;  // keyword -> row

  static const QString emptyKeyWarning;
  static const QString emptyGridWarning;
  static const QString invalidKeyWarning;
  static const QString noCreditsWarning;

  KeywordsEverywhere(const HttpFetcher& fetcher, const Hosts& hosts, RunState& run, UserPort& port);

  // Told the new text of the credits label ("Available Credits: 12,345") whenever an answer
  // carried the credits.
  std::function<void(const QString& label)> onCredits;

  // GET /v1/account/credits. The credits as shown ("12,345"), or empty when the key is empty or
  // the request failed (the failure then goes to the port as a warning).
  QString GetCredits(const QString& apiKey);

  // ImportBtnClick step 3: one row per line (blank lines too), every cell "-" but "Keyword".
  void addKeywords(ResultsTable& grid, const QStringList& lines) const;

  // GetDataBtnClick: sends every waiting row ("Volume" still "-") in batches of 90.
  KeRunSummary GetDataBtnClick(ResultsTable& grid, const QString& apiKey, const KeRequestOptions& options);

  // One batch: POST /v1/get_keyword_data and fill the rows its answer names. Returns the rows
  // filled; -1 when the request failed (then nothing was filled and the port was told why).
  int GetAPI(ResultsTable& grid, const Batch& batch, const QString& apiKey, const KeRequestOptions& options);

  // Fills rows of `batch` from an answer body; returns the rows filled, -1 when it is not JSON.
  int applyAnswer(ResultsTable& grid, const Batch& batch, const QByteArray& body, const KeRequestOptions& options);

  // The address of an API path on the configured host, or empty (with `why` set) when the host
  // may not carry the key: only https, or plain http to 127.0.0.1 for the test fakes.
  QString apiUrl(const QString& path, QString* why = nullptr) const;

  // The form fields of a batch, in the order the service documents.
  static QList<QPair<QString, QString>> formFields(const Batch& batch, const KeRequestOptions& options);
  // "Mon Jan, 1 2024 3:05:09 pm"
  static QString dateText(const QDateTime& when);

  bool isRunning() const { return running_; }
  // Where messages and progress go: the workbench's port unless a window of its own takes them.
  void setPort(UserPort& port) { port_ = &port; }

private:
  HttpResult send(const QString& path, const QString& apiKey, const QList<QPair<QString, QString>>* form,
                  QString* failure) const;
  void showCredits(const QString& number);

  const HttpFetcher& fetcher_;
  const Hosts& hosts_;
  RunState& run_;
  UserPort* port_;
  bool running_ = false;
};

}  // namespace tessaly
