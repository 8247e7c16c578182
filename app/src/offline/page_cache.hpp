#pragma once
// A page's last successful load, kept on disk for when the server cannot be reached: one file
// per user, location and page in the user's folder, sealed with the user's key (label: user,
// location and page, so no file passes for another's). What is stored is the protocol's JSON of
// the load's answers, by name, with the moment of the load:
//   { "savedAt": "<ISO 8601, UTC>", "answers": { "<name>": <answer>, … } }
// A page model stores after each successful load and loads when the server cannot be reached.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <boost/json.hpp>

namespace dzr::offline {

struct CachedLoad {
  std::int64_t locationId = 0;
  boost::json::object answers;
  QDateTime savedAt;
};

class PageCache {
 public:
  /// The signed-in user's cache, from the key the process holds; unusable without one.
  static PageCache ofUser(std::int64_t userId);
  /// The cache in folder, sealed with key (kKeyBytes).
  PageCache(QString folder, QByteArray key, std::int64_t userId);

  /// There is a key: store() keeps something and load() can find it.
  bool usable() const { return !key_.isEmpty(); }

  /// Keeps the load's answers in place of the last one; false when nothing was written.
  bool store(std::int64_t locationId, const QString& page, const boost::json::object& answers,
             const QDateTime& savedAt = QDateTime::currentDateTimeUtc()) const;
  /// The last load of the page at the location; without a location, the page's most recent one
  /// at any location. Nothing when there is none, or it does not open with this key.
  std::optional<CachedLoad> load(std::optional<std::int64_t> locationId, const QString& page) const;

 private:
  QString pathOf(std::int64_t locationId, const QString& page) const;
  QByteArray labelOf(std::int64_t locationId, const QString& page) const;

  QString folder_;
  QByteArray key_;
  std::int64_t userId_;
};

}  // namespace dzr::offline
