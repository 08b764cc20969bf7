/*
 * Checks that the picture store keeps added bytes undecoded until an image is asked for, decodes
 * each name at most once while it stays within the budget, and refuses bytes whose header is not a
 * picture. Helpers build small test pictures, encode them with Qt's image writers, and rewrite or
 * damage PNG bytes at known offsets so that each case fails for one reason only. The decodes()
 * counter is the probe in every test: it shows which calls decode and which reuse kept data.
 */
#include "table/PictureStore.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// Tests read pixel (5,5), which keeps the fill colour, so any size used must exceed 5 in both
// directions.
QImage picture(QRgb color, int w = 12, int h = 9) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  img.setPixel(1, 1, qRgb(9, 8, 7));
  return img;
}

// Writes img through a QBuffer into a byte array in the named Qt image format, here "PNG" or
// "JPEG".
QByteArray encode(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes;
}

// Bitwise CRC-32 in its reflected form, as PNG stores it after each chunk. It starts from all ones
// and is inverted at the end. The mask 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is XORed in without a branch.
quint32 crc32(const char* data, qsizetype size) {
  quint32 crc = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < size; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Stores v most significant byte first, as PNG stores its integers; for example, 12 becomes 00 00
// 00 0C at at..at+3.
void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// The PNG with its IHDR fields changed and the chunk's CRC made right again, so only the
// fields themselves can make it fail.
QByteArray withHeader(QByteArray png, quint32 width, quint32 height, char depth, char colour) {
  // Offsets follow the PNG layout: 8 signature bytes, then IHDR's length at 8 and its type at 12,
  // with width at 16, height at 20, bit depth at 24 and colour type at 25.
  putBigEndian32(png, 16, width);
  putBigEndian32(png, 20, height);
  png[24] = depth;
  png[25] = colour;
  // The CRC follows the 13 data bytes at offset 29 and covers the 4 type bytes plus the 13 data
  // bytes, hence 17 bytes from offset 12.
  putBigEndian32(png, 29, crc32(png.constData() + 12, 17));
  return png;
}

// Inverting every bit of the byte guarantees it differs from before; at 29 this is the first byte
// of IHDR's CRC.
QByteArray flipped(QByteArray bytes, qsizetype at) {
  bytes[at] = char(bytes[at] ^ 0xFF);
  return bytes;
}

// Offset of the first IDAT chunk's data.
qsizetype idatData(const QByteArray& png) { return png.indexOf("IDAT") + 4; }

}  // namespace

// Six distinct colours are stored under the names "0" to "5". Adding them must not decode, and
// png() must return each exact byte array without decoding.
TEST(PictureStoreLazy, DecodesNothingUntilAskedThenOncePerName) {
  constexpr int kCount = 6;
  const QList<QRgb> colours = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200),
                               qRgb(90, 90, 0), qRgb(0, 90, 90), qRgb(90, 0, 90)};
  PictureStore s;
  QList<QByteArray> pngs;
  for (int i = 0; i < kCount; ++i) {
    pngs << encode(picture(colours[i]), "PNG");
    ASSERT_TRUE(s.addEncoded(QString::number(i), pngs[i]));
  }
  EXPECT_EQ(s.count(), kCount);
  EXPECT_EQ(s.decodes(), 0);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(s.png(QString::number(i)), pngs[i]);
  EXPECT_EQ(s.decodes(), 0) << "PNG bytes are handed back as they came";

  // The first image() call decodes only the name asked for. Equal cacheKey values show that the
  // second call hands back the same kept QImage rather than a fresh decode.
  const QImage first = s.image(QStringLiteral("2"));
  EXPECT_EQ(s.decodes(), 1);
  EXPECT_EQ(first.size(), QSize(12, 9));
  EXPECT_EQ(first.pixel(5, 5), colours[2]);
  EXPECT_EQ(s.image(QStringLiteral("2")).cacheKey(), first.cacheKey()) << "the decoded picture is kept";
  EXPECT_EQ(s.decodes(), 1);

  // Two rounds over all six decode only the five not yet decoded, so the count ends at kCount. A
  // missing name returns a null image and is not counted as a decode.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(s.image(QString::number(i)).pixel(5, 5), colours[i]);
  EXPECT_EQ(s.decodes(), kCount);
  EXPECT_TRUE(s.image(QStringLiteral("missing")).isNull());
  EXPECT_EQ(s.decodes(), kCount);
}

// A JPEG asked for as PNG must be decoded once and re-encoded; later png() and image() calls reuse
// that single decode.
TEST(PictureStoreLazy, OtherFormatsAreEncodedToPngOnceWhenAskedFor) {
  PictureStore s;
  const QByteArray jpeg = encode(picture(qRgb(250, 250, 250), 16, 16), "JPEG");
  // The JPEG start-of-image marker confirms that Qt wrote a JPEG.
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  ASSERT_TRUE(s.addEncoded(QStringLiteral("j"), jpeg));
  EXPECT_EQ(s.decodes(), 0);
  const QByteArray png = s.png(QStringLiteral("j"));
  EXPECT_TRUE(png.startsWith("\x89PNG"));
  EXPECT_EQ(s.decodes(), 1);
  EXPECT_EQ(s.png(QStringLiteral("j")), png);
  EXPECT_EQ(s.image(QStringLiteral("j")).size(), QSize(16, 16));
  EXPECT_EQ(s.decodes(), 1);

  // Pictures added decoded are never decoded, only encoded.
  s.add(QStringLiteral("d"), picture(qRgb(1, 2, 3)));
  // Encoding a picture that was added as a QImage leaves the decode count at 1.
  EXPECT_TRUE(s.png(QStringLiteral("d")).startsWith("\x89PNG"));
  EXPECT_EQ(s.image(QStringLiteral("d")).pixel(5, 5), qRgb(1, 2, 3));
  EXPECT_EQ(s.decodes(), 1);
}

// Each case gets its own store, and contains() must agree with addEncoded's answer. decodes()
// staying at 0 shows that the check refuses or accepts without decoding.
TEST(PictureStoreLazy, TheHeaderCheckRefusesWhatIsNoPicture) {
  const QByteArray png = encode(picture(qRgb(10, 20, 30)), "PNG");
  const QByteArray jpeg = encode(picture(qRgb(10, 20, 30)), "JPEG");
  // Four bytes before the IEND tag is that chunk's length field, so png.left(iend) drops the whole
  // IEND chunk.
  const qsizetype iend = png.lastIndexOf("IEND") - 4;
  ASSERT_GT(iend, 0);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool accepted;
  };
  // Trailing bytes after IEND are accepted. The header cases carry valid CRCs, so they are refused
  // for their fields alone: a width of 0, bit depth 3 with colour type 2 (truecolour, which PNG
  // allows only at 8 or 16 bits), and 100000 x 100000, which is ten billion pixels.
  const QList<Case> cases = {
      {"png", png, true},
      {"jpeg", jpeg, true},
      {"png with bytes after its end", png + "trailing", true},
      {"empty", {}, false},
      {"html", "<html>not a picture</html>", false},
      {"png signature only", png.left(8), false},
      {"png cut inside its data", png.left(idatData(png) + 10), false},
      {"png without its end", png.left(iend), false},
      {"png header with a broken checksum", flipped(png, 29), false},
      {"png of no width", withHeader(png, 0, 9, 8, 2), false},
      {"png of an impossible pixel format", withHeader(png, 12, 9, 3, 2), false},
      {"png larger than any decoder allocates", withHeader(png, 100000, 100000, 8, 2), false},
      {"jpeg start only", jpeg.left(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureStore s;
    EXPECT_EQ(s.addEncoded(QStringLiteral("p"), c.bytes), c.accepted);
    EXPECT_EQ(s.contains(QStringLiteral("p")), c.accepted);
    EXPECT_EQ(s.decodes(), 0);
  }
}

TEST(PictureStoreLazy, ACorruptBodyShowsNothingAndKeepsItsBytes) {
  const QImage original = picture(qRgb(10, 20, 30), 64, 64);
  QByteArray png = encode(original, "PNG");
  const qsizetype body = idatData(png);
  // XORs 0x5A over up to 18 bytes starting two bytes into the IDAT data, past the two-byte zlib
  // header. The upper bound stops 16 bytes before the end, so only the compressed stream is
  // damaged.
  for (qsizetype i = body + 2; i < body + 20 && i < png.size() - 16; ++i) png[i] = char(png[i] ^ 0x5A);
  PictureStore s;
  ASSERT_TRUE(s.addEncoded(QStringLiteral("bad"), png)) << "the header is intact";
  EXPECT_TRUE(s.image(QStringLiteral("bad")).isNull());
  EXPECT_TRUE(s.image(QStringLiteral("bad")).isNull());
  EXPECT_EQ(s.decodes(), 1) << "a failed decode is not tried on every paint";
  EXPECT_EQ(s.png(QStringLiteral("bad")), png) << "saved back as it came";
}

TEST(PictureStoreLazy, DecodedPicturesAreBoundedByBytesAndDecodedAgainWhenDropped) {
  // 40 x 40 RGB32 pictures take 6.25 KB decoded; a 64 KB budget keeps about ten of them.
  constexpr int kCount = 40;
  PictureStore s;
  s.setDecodedBudget(64 * 1024);
  for (int i = 0; i < kCount; ++i)
    ASSERT_TRUE(s.addEncoded(QString::number(i), encode(picture(qRgb(i * 6, 0, 0), 40, 40), "PNG")));
  // Each of the 40 pictures is decoded once in order, so the budget ends up holding only the
  // latest of them.
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(s.image(QString::number(i)).pixel(5, 5), qRgb(i * 6, 0, 0));
  EXPECT_EQ(s.decodes(), kCount);
  EXPECT_LE(s.decodedBytes(), 64 * 1024) << "paging through every picture keeps only the budget decoded";
  EXPECT_GT(s.decodedBytes(), 0);

  // The most recent stay; the first ones were dropped and decode again, correctly.
  EXPECT_EQ(s.image(QString::number(kCount - 1)).pixel(5, 5), qRgb((kCount - 1) * 6, 0, 0));
  EXPECT_EQ(s.decodes(), kCount);
  EXPECT_EQ(s.image(QStringLiteral("0")).pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(s.decodes(), kCount + 1);

  // A picture added decoded has no bytes to decode again: it is kept whatever the budget.
  s.setDecodedBudget(1);
  s.add(QStringLiteral("drawn"), picture(qRgb(7, 7, 7), 400, 400));
  EXPECT_EQ(s.image(QStringLiteral("drawn")).pixel(5, 5), qRgb(7, 7, 7));
}

// Stamp 0 means no picture is stored under that name. The same bytes under the same name in two
// stores get different stamps, so a stamp is not derived from the bytes alone.
TEST(PictureStoreLazy, StampsChangeWhenANameGetsAnotherPictureAndDifferBetweenStores) {
  PictureStore a, b;
  const QByteArray red = encode(picture(qRgb(200, 0, 0)), "PNG"), blue = encode(picture(qRgb(0, 0, 200)), "PNG");
  EXPECT_EQ(a.stamp(QStringLiteral("p")), 0u);
  ASSERT_TRUE(a.addEncoded(QStringLiteral("p"), red));
  ASSERT_TRUE(b.addEncoded(QStringLiteral("p"), red));
  const quint64 first = a.stamp(QStringLiteral("p"));
  EXPECT_NE(first, 0u);
  EXPECT_NE(b.stamp(QStringLiteral("p")), first);
  EXPECT_EQ(a.image(QStringLiteral("p")).pixel(5, 5), qRgb(200, 0, 0));

  // Replacing the bytes under a name must give a new stamp and drop the decoded copy; remove
  // brings the stamp back to 0.
  ASSERT_TRUE(a.addEncoded(QStringLiteral("p"), blue));
  EXPECT_NE(a.stamp(QStringLiteral("p")), first);
  EXPECT_EQ(a.image(QStringLiteral("p")).pixel(5, 5), qRgb(0, 0, 200)) << "the old decoded copy is not served";
  a.remove(QStringLiteral("p"));
  EXPECT_EQ(a.stamp(QStringLiteral("p")), 0u);
}
