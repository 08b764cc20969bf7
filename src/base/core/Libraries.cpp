/*
 * Gathers the name, version and licence of each library the base uses. Qt's version and libcurl's
 * version record are read at run time, and that record also supplies the OpenSSL and zlib
 * versions. RapidJSON's version comes from its header, when that header is present at build time.
 */
#include "core/Libraries.h"

#include <curl/curl.h>

#if __has_include(<rapidjson/rapidjson.h>)
#include <rapidjson/rapidjson.h>
#endif

#include <QtGlobal>

namespace tessaly {

QList<LibraryInfo> baseLibraries() {
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  // Null strings in curl's record become empty versions instead of being read.
  const auto text = [](const char* s) { return s ? QString::fromLatin1(s) : QString(); };
  QString ssl = curl ? text(curl->ssl_version) : QString();
  // curl reports "OpenSSL/3.0.15"; the name is listed already.
  if (const qsizetype slash = ssl.indexOf(u'/'); slash >= 0) ssl = ssl.mid(slash + 1);
#ifdef RAPIDJSON_VERSION_STRING
  const QString rapidjson = QStringLiteral(RAPIDJSON_VERSION_STRING);
#else
  const QString rapidjson;
#endif
  return {
      {QStringLiteral("Qt 6"), QString::fromLatin1(qVersion()), QStringLiteral("LGPLv3")},
      {QStringLiteral("libcurl"), curl ? text(curl->version) : QString(), QStringLiteral("curl licence (MIT/X derivative)")},
      {QStringLiteral("RapidJSON"), rapidjson, QStringLiteral("MIT")},
      {QStringLiteral("OpenSSL"), ssl, QStringLiteral("Apache-2.0")},
      {QStringLiteral("zlib"), curl ? text(curl->libz_version) : QString(), QStringLiteral("zlib licence")},
  };
}

}  // namespace tessaly
