#pragma once
// An in-process HTTP server on 127.0.0.1 (ephemeral port) for tests: scripted routes, latency,
// and counters of requests and of requests in flight at once. Built on cpp-httplib, which
// gzip-compresses text/* answers by itself when the client asks for it.
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test {

struct FakeRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // path and query as they arrived
  std::multimap<std::string, std::string> params;  // the decoded query
  std::vector<std::pair<std::string, std::string>> headers;  // names in cpp-httplib's spelling
  std::string body;

  std::string header(const std::string& name) const;  // first match, case-insensitive; "" if none
  std::string param(const std::string& name) const;   // first match; "" if none
};

struct FakeResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;  // on top of the server's latency
  // The body is sent in chunks again and again until the client hangs up (a body without end).
  bool endless = false;

  static FakeResponse text(const std::string& body, const std::string& contentType = "text/plain; charset=utf-8");
  static FakeResponse withStatus(int status, const std::string& body = {});
  static FakeResponse redirect(const std::string& location, int status = 302);
};

class FakeServer {
public:
  using Handler = std::function<FakeResponse(const FakeRequest&)>;

  // Listens at once; stops (waiting for answers in progress) when destroyed.
  FakeServer();
  ~FakeServer();
  // Stops listening and waits for the answers in progress; what the handlers read may go after it.
  void stop();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const;
  QString baseUrl() const;                           // "http://127.0.0.1:PORT"
  QString url(const QString& pathAndQuery) const;    // baseUrl() + pathAndQuery

  // Routes match the path without its query, any method. An exact route wins over a prefix
  // route; among prefixes the longest wins; a later route for the same path replaces the earlier.
  void route(const std::string& path, FakeResponse response);
  void route(const std::string& path, Handler handler);
  void routePrefix(const std::string& prefix, Handler handler);
  // Answers in turn; the last answer repeats.
  void routeSequence(const std::string& path, std::vector<FakeResponse> responses);
  // For requests no route matches; by default a 404 with body "not found".
  void setFallback(Handler handler);
  // Added before every answer.
  void setLatency(int ms);

  int requestCount() const;
  int requestCount(const std::string& path) const;
  int inFlight() const;
  int maxConcurrent() const;  // the most requests being answered at one time
  std::vector<FakeRequest> requests() const;
  void resetCounters();

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tessaly::test
