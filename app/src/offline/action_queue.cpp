/*
 * Keeps a user's waiting actions in memory and in one sealed file, and keeps the two in step.
 * append, dropFirst, replace and removeAt each change a copy of the list, write it in full, and
 * take it over in actions_ only when the write succeeded. open must come before any of them: the
 * constructor leaves the list empty, and a write replaces whatever the file held.
 */
#include "offline/action_queue.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "offline/sealed_box.hpp"

namespace dzr::offline {

namespace json = boost::json;

namespace {

// For user 7 with three actions this is "dzr.queue|user=7|count=3". Sealing and opening must build
// the same bytes, so a change of this text makes the files already on disk fail to open.
QByteArray labelOf(std::int64_t userId, std::size_t count) {
  return QStringLiteral("dzr.queue|user=%1|count=%2").arg(userId).arg(count).toUtf8();
}

struct Header {
  std::int64_t userId = 0;
  std::size_t count = 0;
};

// Parses without throwing and gives nothing for a malformed line. The numbers must be JSON
// integers: a count of -1 is refused, and so is 2.0, which parses as a double.
std::optional<Header> readHeader(const QByteArray& line) {
  boost::system::error_code error;
  const json::value value = json::parse(std::string_view(line.constData(), line.size()), error);
  if (error || !value.is_object()) return std::nullopt;
  const json::value* user = value.get_object().if_contains("user");
  const json::value* count = value.get_object().if_contains("count");
  if (!user || !user->is_int64() || !count || !count->is_int64() || count->get_int64() < 0) {
    return std::nullopt;
  }
  return Header{user->get_int64(), static_cast<std::size_t>(count->get_int64())};
}

// These keys are the format on disk and must match those in fromJson. The time is written in UTC
// with milliseconds, so it does not depend on the time zone the app runs in.
json::value toJson(const QueuedAction& action) {
  return json::object{
      {"user", action.userId},
      {"location", action.locationId},
      {"method", action.method},
      {"arguments", action.arguments},
      {"expected", action.expected},
      {"queuedAt", action.queuedAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
      {"label", action.label},
      {"valueText", action.valueText},
      {"refusal", action.refusal},
  };
}

// Throws when a required key is missing or of the wrong type, which makes open give up the whole
// list. label, valueText and refusal may be absent and then keep their defaults: empty texts and a
// null refusal.
QueuedAction fromJson(const json::value& value) {
  const json::object& o = value.as_object();
  QueuedAction action;
  action.userId = o.at("user").as_int64();
  action.locationId = o.at("location").as_int64();
  action.method = std::string(o.at("method").as_string());
  action.arguments = o.at("arguments");
  action.expected = o.at("expected");
  action.queuedAt = QDateTime::fromString(
      QString::fromStdString(std::string(o.at("queuedAt").as_string())), Qt::ISODateWithMs);
  if (const json::value* label = o.if_contains("label")) action.label = label->as_string();
  if (const json::value* text = o.if_contains("valueText")) action.valueText = text->as_string();
  if (const json::value* refusal = o.if_contains("refusal")) action.refusal = *refusal;
  return action;
}

}  // namespace

ActionQueue::ActionQueue(QString path, QByteArray key, std::int64_t userId)
    : path_(std::move(path)), key_(std::move(key)), userId_(userId) {}

ActionQueue::Opened ActionQueue::open() {
  actions_.clear();
  Opened opened;
  QFile file(path_);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return opened;
  const QByteArray content = file.readAll();
  file.close();
  // Only the first newline separates: the serialized header holds none, while the box is binary
  // and may. With {"user":7,"count":3} the newline is at index 20 and the box starts at 21.
  const qsizetype lineEnd = content.indexOf('\n');
  const auto header = lineEnd < 0 ? std::nullopt : readHeader(content.left(lineEnd));
  if (header && header->userId != userId_) {
    // Another user's actions: never sent in this user's name.
    opened.discarded = header->count;
    QFile::remove(path_);
    return opened;
  }
  if (header) {
    // Qualified because the member open hides the free function of that name.
    const auto plain =
        offline::open(key_, labelOf(header->userId, header->count), content.mid(lineEnd + 1));
    if (plain) {
      try {
        const json::value list = json::parse(std::string_view(plain->constData(), plain->size()));
        // Filled apart from actions_, so an entry that throws halfway, or a number of entries
        // other than the header's count, leaves the queue empty and not half read.
        std::vector<QueuedAction> actions;
        for (const json::value& entry : list.as_array()) actions.push_back(fromJson(entry));
        if (actions.size() == header->count) {
          actions_ = std::move(actions);
          return opened;
        }
      } catch (const std::exception&) {
      }
    }
  }
  // Damaged, or sealed with a key that is gone: set aside, not read and not lost.
  opened.setAsideAs =
      path_ + QStringLiteral(".damaged-") +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
  if (!QFile::rename(path_, opened.setAsideAs)) {
    QFile::remove(path_);
    opened.setAsideAs.clear();
  }
  return opened;
}

bool ActionQueue::write(const std::vector<QueuedAction>& actions) const {
  // Without a key nothing is written, and an emptied list does not remove the file either.
  if (key_.isEmpty()) return false;
  // An empty queue has no file. One that is already gone counts as success.
  if (actions.empty()) return !QFile::exists(path_) || QFile::remove(path_);
  json::array list;
  for (const QueuedAction& action : actions) list.push_back(toJson(action));
  const std::string text = json::serialize(list);
  const QByteArray box = seal(key_, labelOf(userId_, actions.size()),
                              QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // An empty box means sealing failed. Returning here leaves the file of the previous write
  // untouched.
  if (box.isEmpty() || !QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
  const std::string header = json::serialize(
      json::object{{"user", userId_}, {"count", static_cast<std::int64_t>(actions.size())}});
  // QSaveFile writes to a temporary file and puts it in place at commit, so a crash or a full disk
  // halfway keeps the old queue. commit also reports an earlier failed write, which is why the
  // result of write is not looked at.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QByteArray::fromStdString(header) + '\n' + box);
  return file.commit();
}

bool ActionQueue::append(QueuedAction action) {
  // The file is sealed under the queue's user, so the action must carry that same id whatever the
  // caller filled in.
  action.userId = userId_;
  std::vector<QueuedAction> next = actions_;
  next.push_back(std::move(action));
  if (!write(next)) return false;
  actions_ = std::move(next);
  return true;
}

// False for an empty queue and for a failed write; after a failed write the action is still the
// first one.
bool ActionQueue::dropFirst() {
  if (actions_.empty()) return false;
  std::vector<QueuedAction> next(actions_.begin() + 1, actions_.end());
  if (!write(next)) return false;
  actions_ = std::move(next);
  return true;
}

bool ActionQueue::replace(std::size_t index, QueuedAction action) {
  // An index past the end changes nothing and writes nothing. Positions shift after dropFirst and
  // removeAt, so an index kept from before such a call may point at another action.
  if (index >= actions_.size()) return false;
  action.userId = userId_;
  std::vector<QueuedAction> next = actions_;
  next[index] = std::move(action);
  if (!write(next)) return false;
  actions_ = std::move(next);
  return true;
}

bool ActionQueue::removeAt(std::size_t index) {
  if (index >= actions_.size()) return false;
  std::vector<QueuedAction> next = actions_;
  // Later actions move up and keep their order: removing index 1 from a, b, c leaves a, c.
  next.erase(next.begin() + static_cast<std::ptrdiff_t>(index));
  if (!write(next)) return false;
  actions_ = std::move(next);
  return true;
}

// Reads only the header line, so it needs neither the key nor an opened queue. A file whose header
// cannot be read, or that names another user, stays where it is. A queue object still in memory is
// not emptied by this, and its next write would create the file again.
void ActionQueue::removeIfOwnedBy(const QString& path, std::int64_t userId) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const auto header = readHeader(file.readLine().trimmed());
  file.close();
  if (header && header->userId == userId) QFile::remove(path);
}

}  // namespace dzr::offline
