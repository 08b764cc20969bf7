/*
 * Runs an HTTP server on a loopback ephemeral port inside the test process, with its own listener
 * thread and a pool of worker threads. Every GET, POST, PUT and DELETE goes through Impl::handle,
 * which records the request, picks a handler by path under the shared mutex, runs it outside the
 * lock, sleeps for the configured latency and writes the answer. Routes, the fallback and the
 * request log share one mutex, while the latency and concurrency counters are atomics read without
 * it. The constructor returns only once the server is running, and the destructor stops and joins
 * the listener thread.
 */
#include "FakeServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdlib>

namespace tessaly::test {

namespace {

// The packaged server library listens with a backlog of 5: a burst of fifteen workers plus their
// thumbnails overflows it and the kernel drops SYNs, which costs a whole second of retransmission
// per dropped connection. Find our listening socket and give it a real backlog.
void widenListenBacklog(int port) {
  // Each entry of /proc/self/fd names one open descriptor of this process; where that directory
  // cannot be opened the backlog is left as it is.
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    // The entries "." and ".." parse as 0 and are skipped along with the standard streams.
    const int fd = std::atoi(e->d_name);
    if (fd <= 2) continue;
    int listening = 0;
    socklen_t len = sizeof listening;
    // SO_ACCEPTCONN is nonzero only for sockets in the listening state, which leaves out client
    // sockets and the directory's own descriptor.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_in addr{};
    socklen_t alen = sizeof addr;
    // Calling listen again on a socket that is already listening only changes its backlog, and the
    // port check leaves the process's other listeners untouched.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) == 0 && addr.sin_family == AF_INET &&
        ntohs(addr.sin_port) == port)
      ::listen(fd, 256);
  }
  ::closedir(dir);
}

// Unequal lengths fail at once; otherwise bytes are compared after tolower, and the cast to
// unsigned char keeps tolower defined for bytes above 127.
bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// With prefix false the path must equal the request path; with prefix true it must begin the
// request path.
struct Route {
  std::string path;
  bool prefix = false;
  FakeServer::Handler handler;
};

}  // namespace

std::string FakeRequest::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (equalsNoCase(k, name)) return v;
  return {};
}

std::string FakeRequest::param(const std::string& name) const {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

FakeResponse FakeResponse::text(const std::string& body, const std::string& contentType) {
  FakeResponse r;
  r.body = body;
  r.contentType = contentType;
  return r;
}

FakeResponse FakeResponse::withStatus(int status, const std::string& body) {
  FakeResponse r;
  r.status = status;
  r.body = body;
  r.contentType = "text/plain";
  return r;
}

FakeResponse FakeResponse::redirect(const std::string& location, int status) {
  FakeResponse r;
  r.status = status;
  r.contentType = "text/plain";
  r.headers.emplace_back("Location", location);
  return r;
}

struct FakeServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  std::vector<Route> routes;
  Handler fallback = [](const FakeRequest&) { return FakeResponse::withStatus(404, "not found"); };
  std::vector<FakeRequest> seen;
  std::atomic<int> latencyMs{0};
  std::atomic<int> inFlight{0};
  std::atomic<int> maxConcurrent{0};

  // Returns a copy of the handler so it can run after the lock is released, and a route replaced
  // meanwhile does not affect a call in progress. An exact match returns at once; otherwise the
  // longest prefix wins, so with prefixes "/a/" and "/a/b" the path "/a/b/c" gets "/a/b".
  Handler find(const std::string& path) const {
    std::lock_guard lock(mutex);
    const Route* best = nullptr;
    for (const Route& r : routes) {
      if (!r.prefix && r.path == path) return r.handler;
      if (r.prefix && path.compare(0, r.path.size(), r.path) == 0 && (!best || r.path.size() > best->path.size()))
        best = &r;
    }
    return best ? best->handler : fallback;
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    // Raises maxConcurrent to this request's in-flight number; on failure compare_exchange_weak
    // reloads seenMax, so the loop ends once the stored maximum is at least now.
    const int now = ++inFlight;
    int seenMax = maxConcurrent.load();
    while (now > seenMax && !maxConcurrent.compare_exchange_weak(seenMax, now)) {
    }

    FakeRequest fr;
    fr.method = req.method;
    fr.path = req.path;
    fr.target = req.target;
    fr.body = req.body;
    for (const auto& [k, v] : req.params) fr.params.emplace(k, v);
    for (const auto& [k, v] : req.headers) fr.headers.emplace_back(k, v);
    {
      // The request is logged before dispatch, so the counts include requests still being answered
      // and those answered by the fallback.
      std::lock_guard lock(mutex);
      seen.push_back(fr);
    }

    const Handler handler = find(req.path);
    FakeResponse answer = handler(fr);
    // The handler has already run when the sleep starts, so its side effects come before the
    // delay; the response's own delay adds to the server latency, e.g. 100 plus 50 sleeps 150 ms.
    const int delay = latencyMs.load() + answer.delayMs;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

    res.status = answer.status;
    for (const auto& [k, v] : answer.headers) res.set_header(k, v);
    if (answer.endless) {
      // An empty body streams 64 KiB blocks of 'x'. Returning false, once the sink is not writable
      // or a write fails, ends the stream.
      const std::string chunk = answer.body.empty() ? std::string(64 * 1024, 'x') : answer.body;
      res.set_chunked_content_provider(answer.contentType, [chunk](size_t, httplib::DataSink& sink) {
        // Paced, so a client that stops part-way has a half body on its disk, not gigabytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return sink.is_writable() && sink.write(chunk.data(), chunk.size());
      });
    } else {
      res.set_content(answer.body, answer.contentType);
    }
    --inFlight;
  }

  // Only a route with the same path and the same kind is removed, so an exact route and a prefix
  // route on the same string coexist.
  void replaceRoute(Route r) {
    std::lock_guard lock(mutex);
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&](const Route& x) { return x.path == r.path && x.prefix == r.prefix; }),
                 routes.end());
    routes.push_back(std::move(r));
  }
};

FakeServer::FakeServer() : d(std::make_unique<Impl>()) {
  // Enough threads that the fetcher's fifteen workers are never queued behind each other.
  d->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  const auto handler = [this](const httplib::Request& req, httplib::Response& res) { d->handle(req, res); };
  // The ".*" pattern sends every path of these four methods to handle, where the matching by route
  // happens.
  d->server.Get(".*", handler);
  d->server.Post(".*", handler);
  d->server.Put(".*", handler);
  d->server.Delete(".*", handler);
  // bind_to_any_port gives the chosen port, or a nonpositive value on failure, in which case the
  // waits below are skipped.
  d->port = d->server.bind_to_any_port("127.0.0.1");
  // After starting the thread, the constructor waits until the server reports that it is running,
  // so tests can send requests as soon as it returns.
  d->thread = std::thread([this] { d->server.listen_after_bind(); });
  while (d->port > 0 && !d->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (d->port > 0) widenListenBacklog(d->port);
}

FakeServer::~FakeServer() { stop(); }

void FakeServer::stop() {
  // Stopping before the join makes listen_after_bind return. A second call finds the thread no
  // longer joinable.
  d->server.stop();
  if (d->thread.joinable()) d->thread.join();
}

int FakeServer::port() const { return d->port; }

QString FakeServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(d->port); }

QString FakeServer::url(const QString& pathAndQuery) const { return baseUrl() + pathAndQuery; }

void FakeServer::route(const std::string& path, FakeResponse response) {
  route(path, [response](const FakeRequest&) { return response; });
}

void FakeServer::route(const std::string& path, Handler handler) { d->replaceRoute({path, false, std::move(handler)}); }

void FakeServer::routePrefix(const std::string& prefix, Handler handler) {
  d->replaceRoute({prefix, true, std::move(handler)});
}

void FakeServer::routeSequence(const std::string& path, std::vector<FakeResponse> responses) {
  // The index lives in a shared pair, so every copy of the handler advances the same counter. With
  // three answers, calls one to five get answers 0, 1, 2, 2, 2.
  auto state = std::make_shared<std::pair<std::mutex, size_t>>();
  route(path, [state, responses = std::move(responses)](const FakeRequest&) {
    // An empty list answers 404 without touching the counter.
    if (responses.empty()) return FakeResponse::withStatus(404, "not found");
    std::lock_guard lock(state->first);
    const size_t i = std::min(state->second++, responses.size() - 1);
    return responses[i];
  });
}

void FakeServer::setFallback(Handler handler) {
  std::lock_guard lock(d->mutex);
  d->fallback = std::move(handler);
}

void FakeServer::setLatency(int ms) { d->latencyMs = ms; }

int FakeServer::requestCount() const {
  std::lock_guard lock(d->mutex);
  return int(d->seen.size());
}

int FakeServer::requestCount(const std::string& path) const {
  std::lock_guard lock(d->mutex);
  return int(std::count_if(d->seen.begin(), d->seen.end(), [&](const FakeRequest& r) { return r.path == path; }));
}

int FakeServer::inFlight() const { return d->inFlight.load(); }

int FakeServer::maxConcurrent() const { return d->maxConcurrent.load(); }

std::vector<FakeRequest> FakeServer::requests() const {
  std::lock_guard lock(d->mutex);
  return d->seen;
}

void FakeServer::resetCounters() {
  std::lock_guard lock(d->mutex);
  d->seen.clear();
  // Requests still running become the new baseline, so after a reset maxConcurrent never starts
  // below the current in-flight count.
  d->maxConcurrent = d->inFlight.load();
}

}  // namespace tessaly::test
