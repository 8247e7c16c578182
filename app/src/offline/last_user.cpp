/*
 * Keeps one user's record on disk as a plain JSON line with the id, followed by a sealed box.
 * Reading takes two steps, because the key differs per user: lastUserId() gets the id from the
 * header, and loadLastUser() opens the box with that user's key. The id stands in the header, the
 * box label and the record, and a load needs all three to match. A missing or damaged file reads
 * as no user.
 */
#include "offline/last_user.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <boost/json.hpp>

#include "dzr/protocol/codec.hpp"
#include "offline/sealed_box.hpp"

namespace dzr::offline {

namespace json = boost::json;

namespace {

QByteArray labelOf(std::int64_t userId) {
  return QStringLiteral("dzr.lastUser|user=%1").arg(userId).toUtf8();
}

// Parses with an error code, so a damaged line gives nullopt instead of an exception; so does an
// id that is not an integer.
std::optional<std::int64_t> headerUser(const QByteArray& line) {
  boost::system::error_code error;
  const json::value value = json::parse(std::string_view(line.constData(), line.size()), error);
  if (error || !value.is_object()) return std::nullopt;
  const json::value* user = value.get_object().if_contains("user");
  if (!user || !user->is_int64()) return std::nullopt;
  return user->get_int64();
}

}  // namespace

bool storeLastUser(const QString& path, const QByteArray& key, const LastUser& last) {
  if (key.isEmpty() || !last.user.id) return false;
  json::object record{{"user", encodeAs(last.user)}, {"subject", last.subject.toStdString()}};
  if (last.access) record["access"] = encodeAs(*last.access);
  const std::string text = json::serialize(record);
  const QByteArray box = seal(key, labelOf(*last.user.id),
                              QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // Checked before the file is touched: when sealing fails, the previous file stays.
  if (box.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(
      QByteArray::fromStdString(json::serialize(json::object{{"user", *last.user.id}}) + '\n') +
      box);
  // QSaveFile replaces the old file only here, and commit() returns false when an earlier write
  // failed, which covers the unchecked write() above.
  return file.commit();
}

std::optional<std::int64_t> lastUserId(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return headerUser(file.readLine().trimmed());
}

std::optional<LastUser> loadLastUser(const QString& path, const QByteArray& key,
                                     std::int64_t userId) {
  QFile file(path);
  if (key.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray content = file.readAll();
  const qsizetype lineEnd = content.indexOf('\n');
  // Only the first newline separates the parts, so the binary box may hold newlines of its own.
  if (lineEnd < 0 || headerUser(content.left(lineEnd)) != userId) return std::nullopt;
  const auto plain = open(key, labelOf(userId), content.mid(lineEnd + 1));
  if (!plain) return std::nullopt;
  try {
    const json::object record =
        json::parse(std::string_view(plain->constData(), plain->size())).as_object();
    LastUser last;
    last.user = decodeAs<AppUser>(record.at("user"));
    last.subject = QString::fromStdString(std::string(record.at("subject").as_string()));
    if (const json::value* access = record.if_contains("access")) {
      last.access = decodeAs<MyAccess>(*access);
    }
    if (last.user.id != userId) return std::nullopt;
    return last;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void removeLastUserIfOwnedBy(const QString& path, std::int64_t userId) {
  if (lastUserId(path) == userId) QFile::remove(path);
}

}  // namespace dzr::offline
