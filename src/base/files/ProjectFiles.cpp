#include "ProjectFiles.h"
#include "TableWriters.h"

#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserPort.h"
#include "files/CsvExport.h"
#include "files/GridFile.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <new>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tessaly {
namespace {

const QString kEmptyTable = QStringLiteral("The table is empty");
const QString kNoData = QStringLiteral("File contains no data or corrupt file ");

// A row's picture fields, taken out of its hidden data while the file is read.
struct LiftedPicture {
  int row = 0;
  QString name;
  QByteArray bytes;       // the picture, out of its hex
  bool complete = false;  // the hex field was closed by its "|"
  bool hexOk = false;     // and held nothing but pairs of hex digits
  bool present = true;    // false: the row's last hidden data held no picture
  bool inStore = false;   // known to be in the table's store (else it is looked up)
};

// Value of each hex digit, -1 for anything else.
constexpr std::array<signed char, 256> kHexValue = [] {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 10; ++i) t[size_t('0' + i)] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) {
    t[size_t('A' + i)] = static_cast<signed char>(10 + i);
    t[size_t('a' + i)] = static_cast<signed char>(10 + i);
  }
  return t;
}();

#ifdef __SSE2__
// Sixteen bytes from 32 hex digits at `in`; false when any of them is no hex digit. The pictures'
// hex is most of a project file, so it is decoded sixteen bytes at a time.
inline bool decodeHex32(const char* in, char* out) {
  __m128i halves[2];
  __m128i valid = _mm_set1_epi8(-1);
  for (int k = 0; k < 2; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
    // Digits: v - '0' in 0..9; letters of either case: (v | 0x20) - 'a' in 0..5.
    const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid = _mm_and_si128(valid, _mm_or_si128(isDigit, isLetter));
    const __m128i nibbles = _mm_or_si128(_mm_and_si128(isDigit, digit),
                                         _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane holds a pair: the high nibble in its low byte, the low nibble above it.
    halves[k] = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0xFF)), 4),
                             _mm_srli_epi16(nibbles, 8));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(halves[0], halves[1]));
  return _mm_movemask_epi8(valid) == 0xFFFF;
}
#endif

// Strict hex: an odd length or any other character means a damaged picture.
bool decodeHex(QByteArrayView hex, QByteArray& out) {
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  // Made at its exact size: resize() would round the buffer up for growth that never comes.
  out = QByteArray(hex.size() / 2, Qt::Uninitialized);
  const char* in = hex.data();
  char* dst = out.data();
  const qsizetype n = out.size();
  qsizetype i = 0;
  int bad = 0;
#ifdef __SSE2__
  for (; i + 16 <= n; i += 16)
    if (!decodeHex32(in + 2 * i, dst + i)) bad = -1;
#endif
  const auto* u = reinterpret_cast<const unsigned char*>(in);
  for (; i < n; ++i) {
    const int hi = kHexValue[u[2 * i]], lo = kHexValue[u[2 * i + 1]];
    bad |= hi | lo;  // any -1 sets the sign bit
    dst[i] = char((hi << 4) | lo);
  }
  return bad >= 0;
}

void appendUpperHex(QByteArray& out, const QByteArray& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const qsizetype at = out.size();
  out.resize(at + bytes.size() * 2);
  char* dst = out.data() + at;
  for (unsigned char b : bytes) {
    *dst++ = kDigits[b >> 4];
    *dst++ = kDigits[b & 15];
  }
}

// Inserts the catalogue columns that a file from an older catalogue lacks, at their catalogue
// position, and fills them as the tools would have.
void bringUpToDate(ResultsTable& scratch, const QString& catalogueLine) {
  const QList<GridColEntry> entries = GridCatalogue::entriesOf(catalogueLine);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const GridColEntry& entry = entries[i];
    if (entry.title.trimmed().isEmpty() || GetColIndex(scratch, entry.title) >= 0) continue;
    const int at = std::min(int(i) + 1, scratch.colCount());
    scratch.insertColumn(at);
    scratch.setCell(at, 0, entry.title);
    scratch.setColWidth(at, GridCatalogue::parseWidth(entry.width, defaultColWidth));
    scratch.setColTag(at, GridCatalogue::tagForTypeWord(entry.type, scratch.colTag(at)));
    const int keywordCol = GetColIndex(scratch, QStringLiteral("Keyword"));
    const bool words = entry.title == QLatin1String("Word Count");
    const bool chars = entry.title == QLatin1String("Character Count");
    for (int r = 1; r < scratch.rowCount(); ++r) {
      const QString& keyword = scratch.cell(keywordCol, r);
      if (words) scratch.setCell(at, r, GetWordCountStr(keyword));
      else if (chars) scratch.setCell(at, r, QString::number(keyword.size()));
      else scratch.setCell(at, r, notExtractedText);
    }
  }
}

bool loadOne(ResultsTable& grid, QIODevice* device, const QString& fileName, const GridCatalogue& catalogue,
             UserPort& port, bool& rowOneUsed, int& rowsLoaded) {
  // One entry for each hidden-data line read, in file order; a later line for a row wins.
  std::vector<LiftedPicture> lifted;
  // Takes the picture fields out of the hidden data: the last "ImageHex:" field with the
  // "ImageName:" field right before it. Anything the block held before them stays, including an
  // "ImageName:" field of its own (trend rows have one). The hex is searched forward: it is by far
  // the longest part of the line and holds no "|".
  int lastRow = -1;
  auto liftPicture = [&lifted, &lastRow](int row, const QByteArray& utf8) -> QByteArray {
    const bool earlier = row <= lastRow;  // an earlier line may have given this row a picture
    lastRow = std::max(lastRow, row);
    qsizetype hexFrom = -1, hexEnd = -1;
    for (qsizetype at = utf8.indexOf("|ImageHex:"); at >= 0;) {
      hexFrom = at + 10;
      hexEnd = utf8.indexOf('|', hexFrom);
      at = hexEnd < 0 ? -1 : utf8.indexOf("|ImageHex:", hexEnd);
    }
    const qsizetype bar = hexFrom - 10;
    const qsizetype p = hexFrom < 0 ? -1 : utf8.lastIndexOf("ImageName:", bar);
    if (p < 0 || utf8.indexOf('|', p + 10) != bar) {
      if (earlier) {  // this line's nothing wins
        LiftedPicture none;
        none.row = row;
        none.present = false;
        lifted.push_back(std::move(none));
      }
      return utf8;
    }
    const char* bytes = utf8.constData();
    LiftedPicture pic;
    pic.row = row;
    pic.name = QString::fromUtf8(bytes + p + 10, bar - p - 10);
    pic.complete = hexEnd >= 0;
    // Decoded straight from the file's bytes: the hex, twice the picture's size, is never copied.
    if (pic.complete) pic.hexOk = decodeHex(QByteArrayView(bytes + hexFrom, hexEnd - hexFrom), pic.bytes);
    if (!pic.hexOk) pic.bytes.clear();
    lifted.push_back(std::move(pic));
    QByteArray kept(bytes, p);
    if (hexEnd >= 0) kept.append(bytes + hexEnd + 1, utf8.size() - hexEnd - 1);
    // A block that held nothing but the picture was made for it when saving.
    if (kept.endsWith("<Z></Z>")) kept.chop(7);
    return kept;
  };

  ResultsTable scratch(grid.name());
  scratch.setParsesMarkup(false);
  GridFile::ReadStatus status = GridFile::ReadStatus::NoData;
  // The reader bounds what a file may ask for; should memory still run out, the file is refused
  // like any damaged one and the tables already open stay as they are.
  try {
    status = GridFile::read(device, scratch, liftPicture, grid.colCount());
  } catch (const std::bad_alloc&) {
    scratch.reset(1, 2);
    lifted.clear();
  }
  if (status != GridFile::ReadStatus::Ok) {
    ShowErrorMessage(port, kNoData + fileName);
    return false;
  }
  // By row, the last line read for each row kept.
  std::stable_sort(lifted.begin(), lifted.end(), [](const LiftedPicture& a, const LiftedPicture& b) { return a.row < b.row; });
  {
    size_t out = 0;
    for (size_t i = 0; i < lifted.size(); ++i) {
      if (i + 1 < lifted.size() && lifted[i + 1].row == lifted[i].row) continue;
      if (out != i) lifted[out] = std::move(lifted[i]);
      ++out;
    }
    lifted.resize(out);
  }
  const auto liftedFor = [&lifted](int row) -> LiftedPicture* {
    auto it = std::lower_bound(lifted.begin(), lifted.end(), row,
                               [](const LiftedPicture& p, int r) { return p.row < r; });
    return it != lifted.end() && it->row == row && it->present ? &*it : nullptr;
  };
  const TableInfo* info = tableInfoByName(grid.name());
  if (!info || !info->keepsFileColumns) bringUpToDate(scratch, catalogue.lineFor(grid.name()));

  const int picCol = ProjectFiles::pictureColumn(scratch);
  const bool copyChartText = info && info->chartText;
  const bool trendRows = info && info->chartRows;
  PictureStore& store = grid.pictures();

  // A picture the store already holds is kept. Otherwise the first row (in row order) whose copy
  // passes the store's header check gives the picture; nothing is decoded until it is shown.
  if (picCol > 0) {
    store.reserve(store.count() + int(lifted.size()));
    for (LiftedPicture& pic : lifted) {
      if (pic.row < 1 || pic.row >= scratch.rowCount() || !pic.present) continue;
      if (pic.hexOk) pic.inStore = store.contains(pic.name) || store.addEncoded(pic.name, pic.bytes);
      pic.bytes = QByteArray();  // the store shares what it keeps
    }
  }

  grid.beginUpdate();
  for (int c = 0; c < scratch.colCount() && c < grid.colCount(); ++c) grid.setColWidth(c, scratch.colWidth(c));
  const int last = scratch.rowCount() - 1;
  port.progress(last, 0);
  port.processEvents();
  // An empty row 1 of an empty table takes the first row's cells; every other row is moved over
  // whole, its texts never copied, so the file's cells never sit in both tables at once.
  int first = 1;
  if (last >= 1 && !rowOneUsed && grid.rowCount() == 2 && grid.cell(2, 1).isEmpty()) {
    rowOneUsed = true;
    for (int c = 0; c < scratch.colCount(); ++c)
      if ((c != picCol || copyChartText) && !scratch.cell(c, 1).isEmpty()) grid.setCell(c, 1, scratch.cell(c, 1));
    first = 2;
  }
  const int moved = first <= last ? grid.takeRows(scratch, first) : grid.rowCount();
  for (int q = 1; q <= last; ++q) {
    const bool inRowOne = q == 1 && first == 2;
    const int row = inRowOne ? 1 : moved + q - first;
    grid.addCheckBox(row, false);
    // The hidden data (with the picture fields already taken out) loads whether or not the row
    // had a picture: a row whose thumbnail was lost keeps its full-size image, links and the rest.
    if (picCol > 0 && picCol < grid.colCount()) {
      // The picture column shows the picture, not the file's text (trend rows keep their chart's).
      if (!inRowOne && !copyChartText && !grid.cell(picCol, row).isEmpty()) grid.setCell(picCol, row, QString());
      const LiftedPicture* pic = liftedFor(q);
      if (pic && pic->complete && (pic->inStore || store.contains(pic->name)))
        grid.setCellPicture(picCol, row, pic->name);
    }
    if (trendRows) grid.setRowHeight(row, trendsRowHeight);
    ++rowsLoaded;
    port.progress(last, q);
    if (q % 50 == 0) port.processEvents();
  }
  grid.endUpdate();
  return true;
}

// A load frees its scratch table and the file's records in many small pieces, which the C
// library keeps for reuse; a 100,000-row project leaves hundreds of megabytes that way.
void releaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

const QList<ProjectKind>& ProjectFiles::kinds() {
  static const QList<ProjectKind> list = [] {
    QList<ProjectKind> out;
    for (TableId id : allTables()) {
      const TableInfo& info = tableInfo(id);
      if (info.projectExtension.isEmpty()) continue;  // a table that is only ever written out
      out.append({id, info.gridName, info.projectExtension, info.projectDefaultName, info.projectFilter});
    }
    return out;
  }();
  return list;
}

const ProjectKind* ProjectFiles::kindForGrid(const QString& gridName) {
  for (const ProjectKind& k : kinds())
    if (k.gridName == gridName) return &k;
  return nullptr;
}

const ProjectKind* ProjectFiles::kindFor(TableId id) {
  for (const ProjectKind& k : kinds())
    if (k.id == id) return &k;
  return nullptr;
}

const ProjectKind* ProjectFiles::kindForExtension(const QString& extension) {
  for (const ProjectKind& k : kinds())
    if (k.extension.compare(extension, Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

SaveFormat ProjectFiles::formatForCommand(const QString& componentName) {
  const QString name = componentName.toLower();
  if (name.contains(QLatin1String("csv"))) return SaveFormat::Csv;
  if (name.contains(QLatin1String("txt"))) return SaveFormat::Txt;
  return SaveFormat::Project;
}

QString ProjectFiles::extensionFor(const ProjectKind& kind, SaveFormat format) {
  switch (format) {
    case SaveFormat::Csv: return QStringLiteral("csv");
    case SaveFormat::Txt: return QStringLiteral("txt");
    case SaveFormat::Project: break;
  }
  return kind.extension;
}

QString ProjectFiles::filterFor(const ProjectKind& kind, SaveFormat format) {
  switch (format) {
    case SaveFormat::Csv: return QStringLiteral("Comma Seperated File (*.csv)|*.CSV|All Files|*.*");
    case SaveFormat::Txt: return QStringLiteral("Plain Text File (*.txt)|*.TXT|All Files|*.*");
    case SaveFormat::Project: break;
  }
  return kind.filter;
}

QString ProjectFiles::defaultFileNameFor(const ProjectKind& kind, SaveFormat format) {
  return kind.defaultName + QLatin1Char('.') + extensionFor(kind, format);
}

int ProjectFiles::pictureColumn(const ResultsTable& grid) {
  const int image = GetColIndex(grid, QStringLiteral("Image"));
  return image >= 0 ? image : GetColIndex(grid, QStringLiteral("Chart"));
}

bool ProjectFiles::writeProject(ResultsTable& grid, QIODevice* device) {
  const int pc = pictureColumn(grid);
  if (pc < 0) return GridFile::write(grid, device);
  PictureStore& store = grid.pictures();
  // The fields go straight into the written lines, so the table never holds them and a failed
  // write cannot leave them behind.
  return GridFile::write(grid, device, [&](int row) -> QByteArray {
    const QString name = grid.cellPicture(pc, row);
    if (name.trimmed().isEmpty() || !store.contains(name)) return {};
    const QByteArray png = store.png(name);
    if (png.isEmpty()) return {};
    QByteArray fields;
    fields.reserve(png.size() * 2 + name.size() + 24);
    fields += "ImageName:";
    // A name from elsewhere that could break the fields is written under a safe one; every row
    // sharing the picture gets the same, so they share it again after loading.
    fields += PictureStore::safeName(name).toUtf8();
    fields += "|ImageHex:";
    appendUpperHex(fields, png);
    fields += '|';
    return fields;
  });
}

bool ProjectFiles::save(ResultsTable& grid, const QString& fileName, SaveFormat format, UserPort& port,
                        AppSettings* settings, QString* savedAs) {
  if (grid.cell(3, 1).isEmpty()) {
    ShowWarningMessage(port, kEmptyTable);
    return false;
  }
  const ProjectKind* kind = kindForGrid(grid.name());
  const QString ext = kind ? extensionFor(*kind, format)
                           : (format == SaveFormat::Txt ? QStringLiteral("txt") : QStringLiteral("csv"));
  const QString name = ForceExtension(fileName, ext);
  QSaveFile file(name);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    // The same writers tessaly-cli's -o chooses from.
    const std::optional<TableId> id = tableIdByName(grid.name());
    const QList<TableWriter> writers = id ? tableWriters(*id) : QList<TableWriter>();
    const TableWriter* writer = tableWriterFor(writers, ext);
    WriteOptions options;
    options.settings = settings;
    ok = writer ? writer->write(grid, &file, options) : CsvExport::saveTable(grid, &file, CsvExport::optionsFrom(settings));
  }
  if (ok) ok = file.commit();
  else file.cancelWriting();
  if (!ok) {
    ShowErrorMessage(port, QStringLiteral("Could not write the file ") + name);
    return false;
  }
  if (settings) {
    settings->WorkingDir = QFileInfo(name).absolutePath() + QLatin1Char('/');
    settings->SaveWorkingDir();
  }
  if (savedAs) *savedAs = name;
  return true;
}

ProjectFiles::LoadResult ProjectFiles::load(ResultsTable& grid, const QStringList& fileNames,
                                            const GridCatalogue& catalogue, UserPort& port, AppSettings* settings) {
  LoadResult result;
  const ProjectKind* kind = kindForGrid(grid.name());
  bool rowOneUsed = false;
  QString lastRead;
  result.complete = true;
  for (const QString& fileName : fileNames) {
    if (!kind || !CheckFileExtention(port, fileName, kind ? kind->extension : QString())) {
      result.complete = false;
      break;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) ||
        !loadOne(grid, &file, fileName, catalogue, port, rowOneUsed, result.rowsLoaded)) {
      if (!file.isOpen()) ShowErrorMessage(port, kNoData + fileName);
      result.complete = false;
      break;
    }
    ++result.filesLoaded;
    lastRead = fileName;
  }
  if (settings && !lastRead.isEmpty()) {
    settings->WorkingDir = QFileInfo(lastRead).absolutePath() + QLatin1Char('/');
    settings->SaveWorkingDir();
  }
  port.progress(-1, 0);
  releaseFreedMemory();
  return result;
}

bool ProjectFiles::loadDevice(ResultsTable& grid, QIODevice* device, const QString& fileName,
                              const GridCatalogue& catalogue, UserPort& port, int* rowsLoaded) {
  bool rowOneUsed = false;
  int rows = 0;
  const bool ok = loadOne(grid, device, fileName, catalogue, port, rowOneUsed, rows);
  if (rowsLoaded) *rowsLoaded = rows;
  return ok;
}

}  // namespace tessaly
