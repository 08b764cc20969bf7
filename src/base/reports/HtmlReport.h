#pragma once
// The pins, boards and people tables as web pages: an interactive table (sorting, paging, pictures
// that grow on hover, "Remove" links) and a masonry feed of cards. The page templates are files
// compiled in from resources/reports; their scripts and styles are inlined, so a page opens offline
// and asks no third party for anything.
//
// Safe forms: web text (titles, descriptions, names, about texts) is HTML-escaped; only the
// program's own cell markup stays markup (its link elements with http/https targets, opening in a
// new window, and its font colour elements); picture and link addresses are written only when they
// are http/https addresses, attribute-escaped.
#include <QString>

#include <functional>

class QIODevice;

namespace tessaly {

class ResultsTable;
class UserPort;

enum class ReportKind { Table, Feed };

struct ReportOptions {
  // The Pinterest site root the feed's profile links lead to (the configured host); empty: the
  // public site.
  QString siteRoot;
  bool onlyShown = false;  // rows a filter hides are left out
};

class HtmlReport {
public:
  // The picture of a row from its hidden data: the value after "OriginalImage:" when present,
  // otherwise after "Image:", up to the next "|".
  static QString pictureAddress(const QString& hidden);
  // The value of `key` (with its colon) in a hidden-data block, up to the next "|".
  static QString hiddenValue(const QString& hidden, const QString& key);

  // The <table id="example"> element alone, lines ended by CR LF.
  static QString dataTable(const ResultsTable& grid, const ReportOptions& options = {});
  // The whole table page (BuildPreviewHTML).
  static QString tablePage(const ResultsTable& grid, const ReportOptions& options = {});
  // The table page without its rows: the template with its title set.
  static QString tablePageFrame();
  // True for the tables that have a feed (pins, boards, people).
  static bool hasFeed(const QString& gridName);
  // The cards alone, and the whole feed page for the table's kind; empty for a table without feed.
  static QString feedCards(const ResultsTable& grid, const ReportOptions& options = {});
  static QString feedPage(const ResultsTable& grid, const ReportOptions& options = {});
  static QString page(const ResultsTable& grid, ReportKind kind, const ReportOptions& options = {});

  // Writes a page as UTF-8 with a byte-order mark. False when the device refuses the bytes.
  static bool write(const QString& page, QIODevice* device);
  static bool write(const ResultsTable& grid, ReportKind kind, QIODevice* device,
                    const ReportOptions& options = {});

  // Takes a piece of a page and empties it; false when the piece could not be written.
  using Sink = std::function<bool(QString& piece)>;
  // The table element and the cards, handed to `sink` in pieces as they are made.
  static bool dataTableTo(const ResultsTable& grid, const Sink& sink, const ReportOptions& options = {});
  static bool feedCardsTo(const ResultsTable& grid, const Sink& sink, const ReportOptions& options = {});

  // The commands' common path: refuses an empty table ("The data table is empty"), then writes
  // the page to `fileName` through a temporary file renamed on success. False when nothing was
  // written (the port has been told why).
  static bool save(const ResultsTable& grid, ReportKind kind, const QString& fileName, UserPort& port,
                   const ReportOptions& options = {});

  // Where the rows go in the page frames.
  static inline const QString tablePlaceholder = QStringLiteral(" %%DATATABLE%%");
  static inline const QString feedPlaceholder = QStringLiteral("%PRODUCT_DATA%");

  // The address of the site whose profile pages the feed's name lines link to: the options' site
  // root, or the public site when none is given.
  static QString siteAddress(const ReportOptions& options = {});
};

}  // namespace tessaly
