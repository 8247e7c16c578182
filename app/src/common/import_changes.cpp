/*
 * Turns import change entries into a banner text, marks per booking and the rows of a sheet. The
 * free functions do the filtering, grouping and folding without touching any state. ImportChanges
 * keeps the full entry list and derives everything else from it again after each load and each
 * batch marked as seen. Opening the sheet freezes the ids it lists, and marking sends those ids in
 * batches, one after the other. Marking does nothing until a fetched commit has stored the client
 * and location.
 */
#include "common/import_changes.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "dzr/protocol/values.hpp"

namespace dzr::app {
namespace {

using namespace std::string_view_literals;

// Which import fields each screen's people act on. "new" and "cancelled" concern every screen;
// a reinstated booking is a new one again for all of them.
struct ScreenFields {
  ImportScreen screen;
  std::array<std::string_view, 10> fields;
};
constexpr std::array kScreenFields{
    ScreenFields{ImportScreen::Maaltijd,
                 {"new"sv, "cancelled"sv, "reinstated"sv, "startTime"sv, "endTime"sv,
                  "attendeeCount"sv, "cateringItem"sv}},
    ScreenFields{ImportScreen::Zalen,
                 {"new"sv, "cancelled"sv, "reinstated"sv, "startTime"sv, "endTime"sv, "room"sv,
                  "layout"sv, "materialItem"sv, "attendeeCount"sv}},
    ScreenFields{ImportScreen::Receptie,
                 {"new"sv, "cancelled"sv, "reinstated"sv, "startTime"sv, "endTime"sv, "room"sv,
                  "attendeeCount"sv, "organization"sv}},
};

// An entry without a seen value counts as unseen.
bool isSeen(const ChangeLogEntry& entry) { return entry.seen.value_or(false); }

// A time's wire text as a row shows it; anything else as it stands.
QString shownValue(const std::string& field, const std::string& text) {
  if (field == "startTime" || field == "endTime") {
    try {
      // A text that does not parse falls through to the raw text below, so one odd value cannot
      // break off the whole rebuild.
      return fmtTime(parseDateTime(text));
    } catch (const std::exception&) {
    }
  }
  return QString::fromStdString(text);
}

QVariantMap markValue(const ChangedBooking& booking) {
  QStringList fields;
  for (const auto& [field, _] : booking.was) fields.append(QString::fromStdString(field));
  // Gives empty text both for a field that did not change and for one that had no old value; only
  // the "fields" list tells the two apart.
  const auto was = [&](const char* field) {
    const auto found = booking.was.find(field);
    return found == booking.was.end() ? QString() : found->second;
  };
  const QString start = was("startTime");
  const QString end = was("endTime");
  QString times;
  // With old times 09:00 and 10:30 this gives "09:00–10:30"; with only the start changed "09:00–",
  // with only the end changed "–10:30".
  if (!start.isEmpty() && !end.isEmpty()) {
    times = start + u'–' + end;
  } else if (!start.isEmpty()) {
    times = start + u'–';
  } else if (!end.isEmpty()) {
    times = u'–' + end;
  }
  return {{QStringLiteral("fields"), fields},
          {QStringLiteral("isNew"), booking.isNew},
          {QStringLiteral("cancelled"), booking.cancelled},
          {QStringLiteral("room"), was("room")},
          {QStringLiteral("startTime"), start},
          {QStringLiteral("endTime"), end},
          {QStringLiteral("times"), times},
          {QStringLiteral("attendeeCount"), was("attendeeCount")}};
}

}  // namespace

bool concernsScreen(ImportScreen screen, std::string_view field) {
  // Planning has no row in the table, so this must come before the loop; otherwise it would end at
  // the final false and show no changes.
  if (screen == ImportScreen::Planning) return true;
  for (const ScreenFields& row : kScreenFields) {
    if (row.screen != screen) continue;
    return std::find(row.fields.begin(), row.fields.end(), field) != row.fields.end();
  }
  return false;
}

std::vector<ChangeLogEntry> unseenFor(ImportScreen screen,
                                      const std::vector<ChangeLogEntry>& entries) {
  std::vector<ChangeLogEntry> unseen;
  for (const ChangeLogEntry& entry : entries) {
    // Later steps lean on this filter: openSheet() dereferences the id of each unseen entry
    // without checking it, and an entry without a booking has no group or mark to go to.
    if (isSeen(entry) || !entry.bookingId || !entry.id) continue;
    if (!concernsScreen(screen, entry.field.value_or(std::string()))) continue;
    unseen.push_back(entry);
  }
  return unseen;
}

QString importBannerText(const std::vector<ChangeLogEntry>& unseen) {
  if (unseen.empty()) return {};
  // Compares the times instead of taking the front entry, so the text does not depend on the order
  // of the list. The empty check above keeps the dereference of newest valid.
  const auto newest = std::max_element(
      unseen.begin(), unseen.end(),
      [](const ChangeLogEntry& a, const ChangeLogEntry& b) { return a.createdAt < b.createdAt; });
  const qsizetype count = static_cast<qsizetype>(unseen.size());
  return QString::number(count) +
         (count == 1 ? QStringLiteral(" wijziging") : QStringLiteral(" wijzigingen")) +
         QStringLiteral(" uit de import van ") + fmtTime(newest->createdAt);
}

std::vector<ImportChangeGroup> groupByBooking(const std::vector<ChangeLogEntry>& entries,
                                              const std::function<QString(std::int64_t)>& titleOf) {
  std::vector<ImportChangeGroup> groups;
  std::map<std::int64_t, std::size_t> at;
  for (const ChangeLogEntry& entry : entries) {
    if (!entry.bookingId) continue;
    const std::int64_t id = *entry.bookingId;
    // The map holds each booking's index in groups. For bookings 7, 9, 7 the first two get indexes
    // 0 and 1; the third emplace inserts nothing and returns index 0, so its line joins the first
    // group.
    auto [place, added] = at.emplace(id, groups.size());
    if (added) {
      QString title = titleOf ? titleOf(id) : QString();
      if (title.isEmpty()) title = QStringLiteral("Boeking ") + QString::number(id);
      groups.push_back({id, std::move(title), {}});
    }
    groups[place->second].lines.push_back(QString::fromStdString(entry.summary));
  }
  return groups;
}

std::map<std::int64_t, ChangedBooking> changedBookings(const std::vector<ChangeLogEntry>& entries) {
  std::map<std::int64_t, ChangedBooking> changed;
  // Per booking and field, the value before the first of the changes and after the last.
  struct Span {
    std::optional<std::string> first;
    std::optional<std::string> last;
  };
  std::map<std::int64_t, std::map<std::string, Span>> spans;
  std::set<std::int64_t> cancelledOrReinstated;
  // Newest first: the first entry of a field seen holds its last value, each older one's
  // before overwrites the first.
  for (const ChangeLogEntry& entry : entries) {
    if (!entry.bookingId || !entry.field) continue;
    // Lists the booking before it is known whether anything really changed; the erase at the end
    // takes out those that turn out unchanged.
    ChangedBooking& booking = changed[*entry.bookingId];
    const std::string& field = *entry.field;
    if (field == "new") {
      booking.isNew = true;
    } else if (field == "cancelled" || field == "reinstated") {
      cancelledOrReinstated.insert(*entry.bookingId);
    } else {
      auto [span, added] = spans[*entry.bookingId].try_emplace(field);
      // Example: room B to C comes first, then the older A to B. The last value stays C while the
      // first goes from B to A, so the old value shown is A.
      if (added) span->second.last = entry.after;
      span->second.first = entry.before;
    }
  }
  for (auto& [id, booking] : changed) {
    // A field changed and changed back has no old value to show.
    for (const auto& [field, span] : spans[id]) {
      // The optionals are compared, so a missing value and an empty string count as different. A
      // field that had no value before is kept with an empty old text.
      if (span.first == span.last) continue;
      booking.was[field] = shownValue(field, span.first.value_or(std::string()));
    }
    // The newest of "cancelled" and "reinstated" tells the booking's state.
    const auto newest = std::find_if(entries.begin(), entries.end(), [id = id](const auto& e) {
      // Relies on the newest-first order: the first match decides. A booking cancelled and later
      // reinstated finds "reinstated" first and is not shown as cancelled. An entry without a
      // booking id never equals an id.
      return e.bookingId == id && (e.field == "cancelled" || e.field == "reinstated");
    });
    booking.cancelled = newest != entries.end() && newest->field == "cancelled";
  }
  // What only changed back is no change of the booking.
  std::erase_if(changed, [&](const auto& item) {
    const auto& [id, booking] = item;
    // A reinstated booking stays listed even with no old values and both flags false, because its
    // id is in the set.
    return booking.was.empty() && !booking.isNew && !cancelledOrReinstated.contains(id);
  });
  return changed;
}

QString importBookingTitle(const BookingOverview& booking) {
  if (!booking.booking.monitorText.empty()) {
    return QString::fromStdString(booking.booking.monitorText);
  }
  return QString::fromStdString(booking.booking.mNumber);
}

ImportChanges::ImportChanges(ImportScreen screen, TitleOf titleOf, QObject* parent)
    : QObject(parent), screen_(screen), titleOf_(std::move(titleOf)) {}

QFuture<PageViewModel::Commit> ImportChanges::fetch(client::Client& client,
                                                    std::int64_t locationId, DateTime day) {
  // The changes are an extra of the page: a failure keeps the ones shown and not the page
  // from loading.
  using Answer = std::optional<std::vector<ChangeLogEntry>>;
  auto call = client.changeLog.importChangesForLocationAndDay(locationId, day)
                  .then([](QFuture<std::vector<ChangeLogEntry>> done) -> Answer {
                    try {
                      // The continuation takes the future itself, not its value, so it also runs
                      // after a failed call. result() then rethrows here and the failure becomes
                      // an empty answer.
                      return done.result();
                    } catch (...) {
                      return std::nullopt;
                    }
                  });
  return PageViewModel::commitWith(
      std::move(call), [this, client = &client, locationId](Answer entries) {
        // On a failed call the client, location and entries all stay as the last good load left
        // them, so they keep belonging together.
        if (!entries) return;
        // Kept as a plain pointer and used again by each batch in sendSeen(), so the client must
        // outlive this object's use of it.
        client_ = client;
        locationId_ = locationId;
        store(std::move(*entries));
      });
}

// Goes through store() so that the banner and marks are emptied and changed() is emitted.
void ImportChanges::clear() { store({}); }

void ImportChanges::store(std::vector<ChangeLogEntry> entries) {
  entries_ = std::move(entries);
  rebuild();
}

// The order matters: the marks and banner are built from unseen_, so that comes first. The sheet's
// rows and ids are left alone, so an open sheet does not shift under the user when a live refresh
// arrives.
void ImportChanges::rebuild() {
  unseen_ = unseenFor(screen_, entries_);
  changed_ = changedBookings(unseen_);
  bannerText_ = importBannerText(unseen_);
  marks_.clear();
  for (const auto& [id, booking] : changed_) marks_.insert(QString::number(id), markValue(booking));
  Q_EMIT changed();
}

// Ids and rows come from the same unseen list, so "Gezien" covers exactly what was listed. Entries
// that arrive while the sheet is open wait for the next opening.
void ImportChanges::openSheet() {
  sheetIds_.clear();
  for (const ChangeLogEntry& entry : unseen_) sheetIds_.push_back(*entry.id);
  sheetGroups_.clear();
  for (const ImportChangeGroup& group : groupByBooking(unseen_, titleOf_)) {
    QStringList lines;
    for (const QString& line : group.lines) lines.append(line);
    sheetGroups_.append(QVariantMap{{QStringLiteral("bookingId"), QVariant::fromValue(group.bookingId)},
                                    {QStringLiteral("title"), group.title},
                                    {QStringLiteral("lines"), lines}});
  }
  Q_EMIT sheetChanged();
}

void ImportChanges::markSeen() {
  // A second press during a run is ignored, which keeps two chains of batches from overlapping.
  if (marking_ || !client_) return;
  // With nothing to send, markedSeen() is still emitted, so a listener gets its answer without a
  // server call.
  if (sheetIds_.empty()) {
    Q_EMIT markedSeen();
    return;
  }
  setMarking(true);
  // The ids move into a shared list that all the batch callbacks hold, leaving sheetIds_ empty; a
  // failure puts the unsent rest back.
  sendSeen(std::make_shared<const std::vector<std::int64_t>>(std::exchange(sheetIds_, {})), 0);
}

// The batches go one after the other; what each one the server took is seen at once here.
void ImportChanges::sendSeen(std::shared_ptr<const std::vector<std::int64_t>> ids,
                             std::size_t sent) {
  if (sent >= ids->size()) {
    setMarking(false);
    Q_EMIT markedSeen();
    return;
  }
  // For 2,500 ids the batches are 1,000, 1,000 and 500; the next call has sent equal to the size
  // and ends the run.
  const std::size_t count = std::min(kMarkSeenBatch, ids->size() - sent);
  std::vector<std::int64_t> batch(ids->begin() + static_cast<std::ptrdiff_t>(sent),
                                  ids->begin() + static_cast<std::ptrdiff_t>(sent + count));
  client::whenDone(
      client_->changeLog.markSeen(locationId_, batch), this,
      [this, ids, sent, batch](std::int64_t) {
        // Matches by id, not by position, since a reload may have replaced entries_ while the call
        // was under way.
        const std::set<std::int64_t> taken(batch.begin(), batch.end());
        for (ChangeLogEntry& entry : entries_) {
          if (entry.id && taken.contains(*entry.id)) entry.seen = true;
        }
        // Rebuilding before the next batch lets the banner drop what was taken so far, even when a
        // later batch fails.
        rebuild();
        sendSeen(ids, sent + batch.size());
      },
      [this, ids, sent](const std::exception_ptr& error) {
        // What was not taken is listed again on the next "Gezien".
        sheetIds_.assign(ids->begin() + static_cast<std::ptrdiff_t>(sent), ids->end());
        // Without this the guard in markSeen() would refuse the retry. markedSeen() is not emitted
        // on this path.
        setMarking(false);
        announceActionFailure(error);
      });
}

void ImportChanges::setMarking(bool marking) {
  if (marking == marking_) return;
  marking_ = marking;
  Q_EMIT markingChanged();
}

}  // namespace dzr::app
