#pragma once
// Which items are "mine": the user lists their Pinterest usernames and their sites' domains in
// the settings, and a pin, board or profile counts as mine when its owner is one of those
// usernames or its link points at one of those domains (or a subdomain of one).
#include <QString>
#include <QStringList>

namespace tessaly {
class AppSettings;
class ResultsTable;
enum class TableId;
}  // namespace tessaly

namespace tessaly::tracking {

class MineRules {
public:
  MineRules() = default;
  // Entries as a person types them: "@name", "pinterest.com/name/", "https://www.shop.com/x",
  // "shop.com"; blanks are ignored, case does not matter.
  MineRules(const QStringList& usernames, const QStringList& domains);

  // The settings "MyUsernames" and "MyDomains", each a list split at commas, semicolons, spaces
  // or line breaks.
  static MineRules fromSettings(const AppSettings& settings);
  // A typed list split at commas, semicolons, spaces or line breaks.
  static QStringList entries(const QString& text);
  static void save(const AppSettings& settings, const QStringList& usernames, const QStringList& domains);

  bool isEmpty() const { return usernames_.isEmpty() && domains_.isEmpty(); }
  const QStringList& usernames() const { return usernames_; }
  const QStringList& domains() const { return domains_; }

  bool isMyUsername(const QString& username) const;
  // A full link or a bare host; "shop.com" matches shop.com and www.shop.com, not myshop.com.
  bool isMyLink(const QString& linkOrDomain) const;
  bool isMine(const QString& ownerUsername, const QString& link) const {
    return isMyUsername(ownerUsername) || isMyLink(link);
  }
  // A row of a pins, boards or people table: its owner columns (pinner, creator, board owner,
  // the profile itself) and its link columns (domain, link, website).
  bool isMineRow(const ResultsTable& table, TableId id, int row) const;

  static QString normalUsername(const QString& text);
  static QString normalHost(const QString& text);

private:
  QStringList usernames_;
  QStringList domains_;
};

}  // namespace tessaly::tracking
