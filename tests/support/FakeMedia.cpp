/*
 * Builds small media bodies and registers them as fixed answers on a FakeServer: encoded pictures,
 * a video-shaped byte blob, error and HTML pages, a delayed picture, endless bodies, and two
 * prefix routes that answer every file beneath them.
 */
#include "FakeMedia.h"

#include <QBuffer>
#include <QImage>

namespace tessaly::test {

namespace {

// Encodes through a QBuffer into memory; if encoding fails the result is empty.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Copies with an explicit length because picture and video bytes contain zero bytes.
std::string str(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

}  // namespace

QByteArray FakeMedia::jpegBytes() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::red);
  return encoded(image, "JPG");
}

QByteArray FakeMedia::pngBytes() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(QColor(0, 0, 255, 128));
  return encoded(image, "PNG");
}

QByteArray FakeMedia::videoBytes() {
  // The length is given because the literal holds zero bytes that would end a plain C string.
  QByteArray b("\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom", 24);
  for (int i = 0; i < 4096; ++i) b.append(char(i * 7 % 251));
  return b;
}

void FakeMedia::install(FakeServer& server) {
  server.route(jpeg, FakeResponse::text(str(jpegBytes()), "image/jpeg"));
  server.route(png, FakeResponse::text(str(pngBytes()), "image/png"));
  server.route(video, FakeResponse::text(str(videoBytes()), "video/mp4"));
  server.route(missing, FakeResponse::withStatus(404, "<html><body>Not Found</body></html>"));
  FakeResponse late = FakeResponse::text(str(jpegBytes()), "image/jpeg");
  late.delayMs = slowMs;
  server.route(slow, late);
  server.route(html, FakeResponse::text("<!DOCTYPE html><html><body>Sign in</body></html>", "text/html; charset=utf-8"));
  FakeResponse endless = FakeResponse::text({}, "application/octet-stream");
  endless.endless = true;
  server.route(endlessPicture, endless);
  server.route(endlessVideo, endless);
  const std::string picture = str(jpegBytes());
  // The bytes are made once here and captured by value, so each request under the prefix copies
  // them instead of encoding again.
  server.routePrefix(manyPrefix, [picture](const FakeRequest&) { return FakeResponse::text(picture, "image/jpeg"); });
  const std::string clip = str(videoBytes());
  server.routePrefix(videoPrefix, [clip](const FakeRequest&) { return FakeResponse::text(clip, "video/mp4"); });
}

}  // namespace tessaly::test
