#pragma once
// The libraries the program is built on, with the versions in use and their licences, for the
// about window. Read from the libraries themselves where they tell; nothing is fetched.
#include <QList>
#include <QString>

namespace tessaly {

struct LibraryInfo {
  QString name;
  QString version;  // empty when the library does not report one
  QString licence;
};

// Qt, libcurl, RapidJSON, OpenSSL and zlib as base uses them; the window program adds its own.
QList<LibraryInfo> baseLibraries();

}  // namespace tessaly
