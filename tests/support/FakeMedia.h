#pragma once
// Media a pin's files point at, served by a FakeServer: real JPEG and PNG pictures, an mp4-like
// video body, a 404, a slow answer for time-outs, an HTML page where a picture should be, and
// endless bodies for the size caps. Every path below is registered by install().
#include "FakeServer.h"

#include <QByteArray>

#include <string>

namespace tessaly::test {

class FakeMedia {
public:
  static constexpr const char* jpeg = "/media/photo.jpg";
  static constexpr const char* png = "/media/photo.png";  // a PNG, though asked for as a picture
  static constexpr const char* video = "/media/clip.mp4";
  static constexpr const char* missing = "/media/missing.jpg";      // 404
  static constexpr const char* slow = "/media/slow.jpg";            // answers after slowMs
  static constexpr const char* html = "/media/page.jpg";            // an HTML page
  static constexpr const char* endlessPicture = "/media/endless.jpg";
  static constexpr const char* endlessVideo = "/media/endless.mp4";
  // Any path under this prefix answers the JPEG (for many distinct files).
  static constexpr const char* manyPrefix = "/media/many/";
  // Any path under this prefix answers the video body (a pin's video files under their own names).
  static constexpr const char* videoPrefix = "/media/videos/";
  static constexpr int slowMs = 3000;

  // Registers the routes on `server`.
  static void install(FakeServer& server);

  static QByteArray jpegBytes();  // 64 x 48, red
  static QByteArray pngBytes();   // 32 x 32, half transparent
  static QByteArray videoBytes(); // an "ftyp" box and some payload; not decoded by anyone
};

}  // namespace tessaly::test
