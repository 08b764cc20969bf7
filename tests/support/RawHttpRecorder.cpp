/*
 * Serves one connection at a time on a single thread. It reads the request head up to the blank
 * line, records the head's lines under the mutex, sends the canned answer and closes. The getters
 * return copies taken under the same lock while the thread keeps appending.
 */
#include "RawHttpRecorder.h"

#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace tessaly::test {

RawHttpRecorder::RawHttpRecorder(QByteArray cannedResponse) : canned_(std::move(cannedResponse)) {
  listenFd_ = listenOnLoopback(&port_);
  if (listenFd_ < 0) return;
  thread_ = std::thread([this] { serve(); });
}

RawHttpRecorder::~RawHttpRecorder() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

QString RawHttpRecorder::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:") + QString::number(port_) + path;
}

QList<QList<QByteArray>> RawHttpRecorder::requests() const {
  // A copy taken under the lock, so the caller's list never changes underneath it.
  std::lock_guard lock(mutex_);
  return requests_;
}

QList<QByteArray> RawHttpRecorder::lastRequestLines() const {
  std::lock_guard lock(mutex_);
  return requests_.isEmpty() ? QList<QByteArray>() : requests_.last();
}

QByteArray RawHttpRecorder::response(int status, const QByteArray& body, const QList<QByteArray>& headerLines) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
  for (const QByteArray& l : headerLines) out += l + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
  return out + body;
}

void RawHttpRecorder::serve() {
  while (!stop_) {
    // Wake up now and then so the destructor never waits on a blocked accept.
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;

    QByteArray head;
    char buf[4096];
    // No cap on waiting: the loop ends at the blank line, when the client closes, or on stop.
    while (!head.contains("\r\n\r\n") && !stop_) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, qsizetype(n));
    }
    const qsizetype end = head.indexOf("\r\n\r\n");
    // Anything after the blank line, such as a body that arrived in the same read, is cut off. A
    // connection that sent nothing leaves no entry.
    if (end >= 0) head.truncate(end);
    if (!head.isEmpty()) {
      std::lock_guard lock(mutex_);
      requests_.append(head.split('\n'));
      for (QByteArray& l : requests_.last())
        if (l.endsWith('\r')) l.chop(1);
    }
    qsizetype sent = 0;
    while (sent < canned_.size()) {
      const ssize_t n = ::send(fd, canned_.constData() + sent, size_t(canned_.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
}

}  // namespace tessaly::test
