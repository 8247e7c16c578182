/*
 * Turns the answers of a page load into a sealed file and back again. Storing wraps the answers
 * and their moment in one JSON object, seals that text with the user's key and replaces the file
 * on disk; loading takes the same steps backwards and gives nothing as soon as one fails. The file
 * name and the seal's label are both built from the location and the page, so a file opens just
 * for the place it was stored for.
 */
#include "offline/page_cache.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "offline/offline_key.hpp"
#include "offline/sealed_box.hpp"

namespace dzr::offline {

namespace json = boost::json;

namespace {
constexpr const char* kSuffix = ".dzc";

/// Page names are the app's own ("receptie"); anything else never reaches a file name.
bool isPageName(const QString& page) {
  // The name becomes part of a file name and of the search pattern in load(), so a slash, a dot or
  // a "*" is refused. "-" is refused too, as it separates the page from the location: "receptie"
  // passes, "Receptie" and "a-b" do not.
  if (page.isEmpty() || page.size() > 40) return false;
  for (const QChar c : page) {
    if (!(c.isLower() && c.unicode() < 128) && !(c >= u'0' && c <= u'9') && c != u'_') return false;
  }
  return true;
}
}  // namespace

// The key is taken at this moment: a cache made before OfflineKeys has opened this user's key
// stays unusable, even when the key arrives later.
PageCache PageCache::ofUser(std::int64_t userId) {
  return PageCache(userFolder(userId), OfflineKeys::instance().keyFor(userId), userId);
}

PageCache::PageCache(QString folder, QByteArray key, std::int64_t userId)
    : folder_(std::move(folder)), key_(std::move(key)), userId_(userId) {}

QString PageCache::pathOf(std::int64_t locationId, const QString& page) const {
  // Page "receptie" at location 12 gives "<folder>/receptie-12.dzc"; load() reads the location
  // back out of this form, so the two must change together.
  return folder_ + QStringLiteral("/%1-%2").arg(page).arg(locationId) + QLatin1String(kSuffix);
}

// Anything altered in this text makes the files already on disk fail to open, because the label is
// part of what the tag covers.
QByteArray PageCache::labelOf(std::int64_t locationId, const QString& page) const {
  return QStringLiteral("dzr.page|user=%1|location=%2|page=%3")
      .arg(userId_)
      .arg(locationId)
      .arg(page)
      .toUtf8();
}

bool PageCache::store(std::int64_t locationId, const QString& page, const json::object& answers,
                      const QDateTime& savedAt) const {
  // The folder is made last, so without a key or with a refused name nothing appears on disk.
  if (!usable() || !isPageName(page) || !QDir().mkpath(folder_)) return false;
  json::object content;
  content["savedAt"] = savedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
  content["answers"] = answers;
  const std::string text = json::serialize(content);
  const QByteArray box =
      seal(key_, labelOf(locationId, page), QByteArray(text.data(), qsizetype(text.size())));
  // Even an empty plaintext seals to 32 bytes, so an empty box can just mean failure.
  if (box.isEmpty()) return false;
  // QSaveFile writes beside the target and puts the new file in place at commit(). A failed write
  // makes commit() return false and leaves the previous load intact, which is why write() is not
  // checked by itself.
  QSaveFile file(pathOf(locationId, page));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(box);
  return file.commit();
}

std::optional<CachedLoad> PageCache::load(std::optional<std::int64_t> locationId,
                                          const QString& page) const {
  if (!usable() || !isPageName(page)) return std::nullopt;
  if (!locationId) {
    // The page's most recent load anywhere: its file name holds the location.
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {page + QStringLiteral("-*") + QLatin1String(kSuffix)}, QDir::Files, QDir::Time);
    // The list is sorted newest first. The first name that ends in a number decides the result: if
    // that file does not open, older ones are not tried.
    for (const QFileInfo& info : files) {
      bool ok = false;
      const QString base = info.completeBaseName();
      // For "receptie-12" the page has 8 characters, so the text from position 9 on is the
      // location, 12.
      const std::int64_t id = base.mid(page.size() + 1).toLongLong(&ok);
      if (ok) return load(id, page);
    }
    return std::nullopt;
  }
  QFile file(pathOf(*locationId, page));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // This is the sealed box's open(), not the file's. The label comes from what was asked for, so a
  // file renamed to another location fails here.
  const auto plain = open(key_, labelOf(*locationId, page), file.readAll());
  if (!plain) return std::nullopt;
  // With an error code, malformed text is reported here instead of thrown.
  boost::system::error_code error;
  json::value content = json::parse(std::string_view(plain->constData(), plain->size()), error);
  if (error || !content.is_object()) return std::nullopt;
  const json::object& object = content.get_object();
  const json::value* answers = object.if_contains("answers");
  const json::value* savedAt = object.if_contains("savedAt");
  if (!answers || !answers->is_object() || !savedAt || !savedAt->is_string()) return std::nullopt;
  CachedLoad out;
  out.locationId = *locationId;
  out.answers = answers->get_object();
  out.savedAt = QDateTime::fromString(QString::fromStdString(std::string(savedAt->get_string())),
                                      Qt::ISODateWithMs);
  if (!out.savedAt.isValid()) return std::nullopt;
  return out;
}

}  // namespace dzr::offline
