#pragma once
// Handing files, folders and web addresses to the desktop. The call that actually opens them can
// be replaced, so that tests (and the command-line program) never start a real browser.
#include <QString>
#include <QUrl>

#include <functional>

namespace tessaly {

using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's own opener, handed in by the window program at start (base links no desktop
// services). Without one nothing is opened.
void setDesktopOpener(UrlOpener opener);
// Replaces the desktop opener and returns the one in place before; an empty opener restores the
// desktop's own. Main thread only.
UrlOpener setUrlOpener(UrlOpener opener);

// Opens a local file or folder (folders in the file manager), a "file:" address, or an http/https
// address with the desktop's default action. Other address schemes are refused. True when opened.
bool ShellOpen(const QString& target);

// Opens an http or https address in the default web browser; anything else is refused (false),
// so text taken from a page or a cell can never start a program or another handler.
bool ShowWebpage(const QString& address);

}  // namespace tessaly
