#include "core/Shell.h"

namespace tessaly {

namespace {

UrlOpener& customOpener() {
  static UrlOpener opener;
  return opener;
}

// Handed in by the window program; the command-line program has none and opens nothing.
UrlOpener& desktopOpener() {
  static UrlOpener opener;
  return opener;
}

bool openUrl(const QUrl& url) {
  if (const UrlOpener& opener = customOpener()) return opener(url);
  if (const UrlOpener& opener = desktopOpener()) return opener(url);
  return false;
}

bool isWebUrl(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

// A scheme of two or more characters before ":" marks an address; one letter is a drive ("C:").
bool looksLikeAddress(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon < 2) return false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = text.at(i);
    const bool ok = c.isLetter() || (i > 0 && (c.isDigit() || c == u'+' || c == u'-' || c == u'.'));
    if (!ok || c.unicode() > 127) return false;
  }
  return true;
}

}  // namespace

void setDesktopOpener(UrlOpener opener) { desktopOpener() = std::move(opener); }

UrlOpener setUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(customOpener());
  customOpener() = std::move(opener);
  return previous;
}

bool ShellOpen(const QString& target) {
  const QString t = target.trimmed();
  if (t.isEmpty()) return false;
  if (!looksLikeAddress(t)) return openUrl(QUrl::fromLocalFile(t));
  const QUrl url(t, QUrl::StrictMode);
  if (url.isLocalFile() || isWebUrl(url)) return openUrl(url);
  return false;
}

bool ShowWebpage(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!isWebUrl(url)) return false;
  return openUrl(url);
}

}  // namespace tessaly
