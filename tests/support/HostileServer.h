#pragma once
// A bare TCP server on 127.0.0.1 that misbehaves on purpose, one way per instance: it never
// answers, drips its answer a byte or 32 bytes a second, trickles it just fast enough not to
// stall, streams an endless body, sends a gzip bomb, or answers a TLS hello in plain text. Counts
// the connections it took.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace tessaly::test {

class HostileServer {
public:
  enum class Mode {
    Silent,      // reads the request, then says nothing and keeps the connection open
    Drip,        // a 200 head promising 100000 bytes, then one byte every second
    SlowDrip,    // a 200 head promising 10 MB, then 32 bytes a second
    Trickle,     // a 200 head promising 10 MB, then 5 KB a second: just above the low-speed floor
    Endless,     // a 200 head without a length, then body bytes as fast as the client takes them
    GzipBomb,    // a 200 head with "Content-Encoding: gzip" and a small body inflating to 256 MB
    PlainToTls,  // answers whatever arrives with a plain HTTP answer (a TLS client chokes on it)
    JsonBomb,    // a 200 JSON answer just under the 64 MB page cap: an array of zeros, the most
                 // values a parse can be handed per byte (sent from one shared copy)
  };

  explicit HostileServer(Mode mode);
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const { return port_; }
  QString url(const QString& path) const;       // "http://127.0.0.1:PORT" + path
  QString httpsUrl(const QString& path) const;  // "https://127.0.0.1:PORT" + path
  int connections() const { return connections_.load(); }

  // The gzip stream the bomb sends: `inflated` zero bytes, compressed.
  static QByteArray gzipOfZeros(qint64 inflated);
  static const QByteArray& jsonBomb();

private:
  void serve();
  void handle(int fd);
  bool sendAll(int fd, const QByteArray& data);

  Mode mode_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::vector<std::thread> handlers_;
  std::thread thread_;
};

}  // namespace tessaly::test
