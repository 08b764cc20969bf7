#pragma once
// A fake category feed for tests: each key's pages in order, answered in the feed's own shape
// (a data array of pins and stories with the next page's cursor), and every request written down.
#include "FakeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tessaly::test {

// Category feeds: each key's pages in order; the cursor of page i is key + "-" + (i + 1), except
// where a page is listed in `noCursor`. Every request is written down as (key, bookmark, size).
struct CategoryFeeds {
  std::map<std::string, std::vector<std::vector<std::string>>> pages;
  std::set<std::pair<std::string, size_t>> noCursor;
  std::set<std::pair<std::string, size_t>> notFound;
  std::vector<std::tuple<std::string, std::string, int>> requests;

  FakeResponse answer(const FakeRequest& r) {
    std::string key = r.param("source_url");  // "/all/" + key + "/"
    key = key.substr(5, key.size() - 6);
    const QJsonObject options =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.param("data"))).object().value(QStringLiteral("options")).toObject();
    const std::string bookmark = options.value(QStringLiteral("bookmarks")).toArray().at(0).toString().toStdString();
    requests.emplace_back(key, bookmark, options.value(QStringLiteral("page_size")).toInt());
    const size_t index = std::count_if(requests.begin(), requests.end(),
                                       [&](const auto& q) { return std::get<0>(q) == key; }) - 1;
    if (notFound.count({key, index})) return FakeResponse::withStatus(404, "{}");
    std::string items;
    const auto& keyPages = pages[key];
    if (index < keyPages.size()) {
      for (const std::string& id : keyPages[index]) {
        if (!items.empty()) items += ",";
        items += id.empty() ? std::string("{\"type\":\"story\",\"title\":\"no id\"}")
                            : "{\"type\":\"pin\",\"id\":\"" + id + "\",\"grid_title\":\"x\"}";
      }
    }
    const std::string cursor = noCursor.count({key, index}) ? std::string("null")
                                                            : "\"" + key + "-" + std::to_string(index + 1) + "\"";
    FakeResponse out;
    out.body = "{\"resource_response\":{\"status\":\"success\",\"data\":[" + items + "],\"bookmark\":" + cursor + "}}";
    return out;
  }
  std::vector<std::string> bookmarksOf(const std::string& key) const {
    std::vector<std::string> out;
    for (const auto& q : requests)
      if (std::get<0>(q) == key) out.push_back(std::get<1>(q));
    return out;
  }
};

}  // namespace tessaly::test
