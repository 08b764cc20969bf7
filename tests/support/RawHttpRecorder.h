#pragma once
// A bare TCP listener on 127.0.0.1 that writes down each request head byte for byte (header
// order, letter case and repeats intact, which an HTTP library would normalise away) and answers
// every connection with one canned response.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace tessaly::test {

class RawHttpRecorder {
public:
  explicit RawHttpRecorder(QByteArray cannedResponse);
  ~RawHttpRecorder();
  RawHttpRecorder(const RawHttpRecorder&) = delete;
  RawHttpRecorder& operator=(const RawHttpRecorder&) = delete;

  int port() const { return port_; }
  QString url(const QString& path) const;  // "http://127.0.0.1:PORT" + path

  // The head of every request so far, one entry per request: its lines without line ends,
  // the request line first.
  QList<QList<QByteArray>> requests() const;
  // The head of the last request; empty when none came.
  QList<QByteArray> lastRequestLines() const;

  // A complete HTTP/1.1 answer with Content-Length and "Connection: close".
  static QByteArray response(int status, const QByteArray& body, const QList<QByteArray>& headerLines = {});

private:
  void serve();

  QByteArray canned_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  QList<QList<QByteArray>> requests_;
  std::thread thread_;
};

}  // namespace tessaly::test
