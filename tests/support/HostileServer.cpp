/*
 * Runs one misbehaving mode per instance on a loopback socket. A listener thread accepts
 * connections and starts a handler thread for each one. The handler reads what the client sends
 * first, then answers in the chosen mode. Every thread polls in 50 ms slices and checks the shared
 * stop_ flag, so the destructor can end them promptly. The bomb bodies are built once per process
 * and shared.
 */
#include "HostileServer.h"

#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <chrono>

namespace tessaly::test {

HostileServer::HostileServer(Mode mode) : mode_(mode) {
  listenFd_ = listenOnLoopback(&port_);
  // If no socket could be bound, no thread starts and port_ stays 0, so url() names port 0.
  if (listenFd_ < 0) return;
  thread_ = std::thread([this] { serve(); });
}

HostileServer::~HostileServer() {
  // The listener is joined before the handlers because it is the thread that appends to handlers_,
  // so the vector no longer grows while it is walked.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (std::thread& t : handlers_)
    if (t.joinable()) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

QString HostileServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:") + QString::number(port_) + path;
}

QString HostileServer::httpsUrl(const QString& path) const {
  return QStringLiteral("https://127.0.0.1:") + QString::number(port_) + path;
}

QByteArray HostileServer::gzipOfZeros(qint64 inflated) {
  // Deflated a chunk at a time, so the test never holds the inflated size itself.
  z_stream zs{};
  // Window bits 31 (15 plus 16) ask zlib for a gzip wrapper rather than a zlib one; the highest
  // level and memory level keep the stream as small as zlib makes it.
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  const QByteArray zeros(1 << 20, '\0');
  QByteArray out;
  char buf[1 << 16];
  // Each pass feeds up to 1 MiB from the same zero buffer. For 256 MiB that is 256 passes, and the
  // pass that finds exactly 1 MiB left is marked final.
  for (qint64 left = inflated; left > 0 || zs.avail_in > 0;) {
    const bool last = left <= zeros.size();
    const qint64 take = last ? left : zeros.size();
    left -= take;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    zs.avail_in = uInt(take);
    // Output is drained in 64 KiB pieces until deflate leaves room in the buffer, which means it
    // has nothing more to emit for this input.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buf);
      zs.avail_out = sizeof buf;
      deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buf, qsizetype(sizeof buf - zs.avail_out));
    } while (zs.avail_out == 0);
    if (last) break;
  }
  deflateEnd(&zs);
  return out;
}

const QByteArray& HostileServer::jsonBomb() {
  static const QByteArray bomb = [] {
    // ",0" pairs are added until the text is within 8 bytes of this size; "]}}" then closes it
    // still under the size.
    const qint64 size = (64LL << 20) - 4096;
    QByteArray text = "{\"resource_response\":{\"data\":[0";
    text.reserve(size);
    while (text.size() < size - 8) text += ",0";
    return text + "]}}";
  }();
  return bomb;
}

bool HostileServer::sendAll(int fd, const QByteArray& data) {
  qsizetype sent = 0;
  while (sent < data.size() && !stop_) {
    pollfd p{fd, POLLOUT, 0};
    // Polling in slices lets a stop end a stalled write; the result is then false, as when send
    // fails.
    if (::poll(&p, 1, 50) <= 0) continue;
    // MSG_NOSIGNAL makes a client that hangs up fail the send instead of raising SIGPIPE in the
    // test process.
    const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return sent == data.size();
}

void HostileServer::serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    handlers_.emplace_back([this, fd] { handle(fd); });
  }
}

void HostileServer::handle(int fd) {
  // Read what the client sends first (a request head, or a TLS hello).
  QByteArray head;
  char buf[4096];
  // Waits for at most 40 polls of 50 ms, about two seconds, then the mode answers whatever came.
  for (int i = 0; i < 40 && !head.contains("\r\n\r\n") && !stop_; ++i) {
    pollfd q{fd, POLLIN, 0};
    if (::poll(&q, 1, 50) <= 0) {
      if (!head.isEmpty()) break;  // a TLS hello has no blank line; what came is all there is
      continue;
    }
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, qsizetype(n));
  }
  switch (mode_) {
    case Mode::Silent:
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      break;
    case Mode::Drip:
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000\r\n\r\n")) {
        while (!stop_) {
          if (!sendAll(fd, "x")) break;
          // Twenty 50 ms sleeps make the one-second pause while still seeing a stop within 50 ms.
          for (int i = 0; i < 20 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
      break;
    case Mode::SlowDrip:
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10485760\r\n\r\n")) {
        const QByteArray piece(8, 'x');
        // 8 bytes every 250 ms is 32 bytes a second.
        while (!stop_ && sendAll(fd, piece))
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
      break;
    case Mode::Trickle:
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10485760\r\n\r\n")) {
        const QByteArray piece(512, ' ');
        // 512 bytes every 100 ms is about 5 KB a second.
        while (!stop_ && sendAll(fd, piece))
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      break;
    case Mode::Endless: {
      const QByteArray chunk(1 << 16, 'a');
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"))
        while (!stop_ && sendAll(fd, chunk)) {
        }
      break;
    }
    case Mode::GzipBomb: {
      // Four times the page cap; made once per test program.
      static const QByteArray bomb = gzipOfZeros(256LL << 20);
      sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: " +
                      QByteArray::number(bomb.size()) + "\r\nConnection: close\r\n\r\n" + bomb);
      break;
    }
    case Mode::JsonBomb: {
      const QByteArray& bomb = jsonBomb();
      // The head and body go out separately, so the 64 MB body is sent straight from the shared
      // copy.
      if (sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(bomb.size()) + "\r\nConnection: close\r\n\r\n"))
        sendAll(fd, bomb);
      break;
    }
    case Mode::PlainToTls:
      sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
      break;
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace tessaly::test
