/*
 * Decides whether a username, link or table row belongs to the user by comparing normalised forms
 * against two deduplicated lists, which the constructor builds. Every entry and every value tested
 * passes through the same normalUsername or normalHost, so "@Name" in the settings matches "name"
 * in a cell. fromSettings and save both go through the constructor. What is stored is therefore
 * already split and normalised, with no duplicates or blanks.
 */
#include "tracking/MineRules.h"

#include "core/AppSettings.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "tracking/TableSnapshot.h"

#include <QRegularExpression>
#include <QUrl>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

QStringList splitList(const QString& text) {
  static const QRegularExpression separators(u"[,;\\s]+"_s);
  return text.split(separators, Qt::SkipEmptyParts);
}

QString cellText(const ResultsTable& table, const QString& title, int row) {
  const int col = GetColIndex(table, title);
  // A column index not above zero is taken as no such column and yields empty text, which no rule
  // matches.
  return col > 0 ? cellPlainText(table, col, row) : QString();
}

}  // namespace

MineRules::MineRules(const QStringList& usernames, const QStringList& domains) {
  for (const QString& u : usernames)
    if (const QString n = normalUsername(u); !n.isEmpty() && !usernames_.contains(n)) usernames_ << n;
  for (const QString& d : domains)
    if (const QString n = normalHost(d); !n.isEmpty() && !domains_.contains(n)) domains_ << n;
}

QStringList MineRules::entries(const QString& text) { return splitList(text); }

MineRules MineRules::fromSettings(const AppSettings& settings) {
  return MineRules(splitList(settings.value(setting::MyUsernames)), splitList(settings.value(setting::MyDomains)));
}

void MineRules::save(const AppSettings& settings, const QStringList& usernames, const QStringList& domains) {
  // Building a MineRules drops blanks and duplicates, so what is saved reads back unchanged.
  const MineRules clean(usernames, domains);
  settings.setValue(setting::MyUsernames, clean.usernames_.join(u", "_s));
  settings.setValue(setting::MyDomains, clean.domains_.join(u", "_s));
}

QString MineRules::normalUsername(const QString& text) {
  QString s = text.trimmed().toLower();
  if (s.startsWith(u'@')) s.remove(0, 1);
  // A profile link: the first path segment is the username.
  if (s.contains(u'/')) {
    const QUrl url = QUrl::fromUserInput(s);
    const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    s = parts.isEmpty() ? QString() : parts.first();
  }
  return s;
}

QString MineRules::normalHost(const QString& text) {
  QString s = text.trimmed().toLower();
  if (s.isEmpty()) return {};
  if (s.contains(u"://"_s) || s.contains(u'/')) s = QUrl::fromUserInput(s).host();
  while (s.endsWith(u'.')) s.chop(1);
  if (s.startsWith(u"www."_s)) s.remove(0, 4);
  return s;
}

bool MineRules::isMyUsername(const QString& username) const {
  if (usernames_.isEmpty()) return false;
  const QString n = normalUsername(username);
  return !n.isEmpty() && usernames_.contains(n);
}

bool MineRules::isMyLink(const QString& linkOrDomain) const {
  if (domains_.isEmpty()) return false;
  const QString host = normalHost(linkOrDomain);
  if (host.isEmpty()) return false;
  for (const QString& d : domains_)
    if (host == d || host.endsWith(u'.' + d)) return true;
  return false;
}

bool MineRules::isMineRow(const ResultsTable& table, TableId id, int row) const {
  if (isEmpty()) return false;
  QStringList owners, links;
  switch (id) {
    case TableId::Pins:
      owners = {u"Pinner Username"_s, u"Creator Username"_s};
      links = {u"Domain"_s, u"Link"_s};
      break;
    case TableId::Boards:
      owners = {u"Owner Username"_s};
      links = {u"Owner Url"_s};
      break;
    case TableId::Users:
      owners = {u"Username"_s};
      links = {u"Website"_s};
      break;
    default:
      return false;
  }
  // Owner columns are checked before link columns, and the first match returns.
  for (const QString& t : owners)
    if (isMyUsername(cellText(table, t, row))) return true;
  for (const QString& t : links)
    if (isMyLink(cellText(table, t, row))) return true;
  return false;
}

}  // namespace tessaly::tracking
