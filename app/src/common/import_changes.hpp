#pragma once
// What the latest imports changed in the day's bookings, for one screen and the signed-in user:
// the banner ("3 wijzigingen uit de import van 07:42"), the sheet that lists them per booking
// with "Gezien", and per booking the "Gewijzigd" mark with the old values of what changed.
//
// A page view-model owns one ImportChanges for its screen and adds fetch() to its load, so the
// entries are loaded with the page and again on each of the location's change events (an
// import at another desk fires one). Which changes concern which screen is the rule table of
// concernsScreen(). Only entries the user has not marked seen count.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "common/page_view_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::app {

enum class ImportScreen { Receptie, Zalen, Maaltijd, Planning };

/// Whether a change of `field` (an import entry's field) is one the screen's people act on.
bool concernsScreen(ImportScreen screen, std::string_view field);

/// The entries that concern the screen and the user has not seen, in the given order.
std::vector<ChangeLogEntry> unseenFor(ImportScreen screen,
                                      const std::vector<ChangeLogEntry>& entries);

/// "3 wijzigingen uit de import van 07:42" ("1 wijziging …"), the time being the newest of the
/// entries' createdAt (an import writes all of its entries at its own moment); empty for none.
QString importBannerText(const std::vector<ChangeLogEntry>& unseen);

/// The sheet's rows of one booking: its title and its entries' summaries, newest first.
struct ImportChangeGroup {
  std::int64_t bookingId = 0;
  QString title;
  std::vector<QString> lines;
  bool operator==(const ImportChangeGroup&) const = default;
};
/// One group per booking, in the order of each booking's newest entry. `titleOf` names a
/// booking the page knows; others are "Boeking <id>".
std::vector<ImportChangeGroup> groupByBooking(const std::vector<ChangeLogEntry>& entries,
                                              const std::function<QString(std::int64_t)>& titleOf);

/// What changed in one booking, with the value each field had before the first of the entries:
/// by field ("room", "startTime", …) the old value as a row shows it ("Zaal 1", "09:00", "40");
/// empty for a field that had none (a line added). A field whose last value is the one it had
/// before the first change has none; a booking left with no change is not listed.
struct ChangedBooking {
  bool isNew = false;
  bool cancelled = false;
  std::map<std::string, QString> was;
  bool operator==(const ChangedBooking&) const = default;
};
/// entries: newest first, as the server lists them.
std::map<std::int64_t, ChangedBooking> changedBookings(const std::vector<ChangeLogEntry>& entries);

/// A booking's title in the sheet: its monitor text, else its M-nummer.
QString importBookingTitle(const BookingOverview& booking);

class ImportChanges : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page view-model owns its import changes")
  /// There are unseen changes for this screen: the banner shows.
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
  /// The sheet's rows, fixed when the sheet opens (openSheet):
  /// [{ bookingId, title, lines: [string] }].
  Q_PROPERTY(QVariantList sheetGroups READ sheetGroups NOTIFY sheetChanged)
  /// By booking id (as a string): { fields: [field], isNew, cancelled, room, startTime, endTime,
  /// times, attendeeCount } with the old values as text ("" when that field did not change).
  Q_PROPERTY(QVariantMap marks READ marks NOTIFY changed)
  /// A "Gezien" is under way.
  Q_PROPERTY(bool marking READ marking NOTIFY markingChanged)

 public:
  using TitleOf = std::function<QString(std::int64_t)>;
  /// The largest list of ids one changeLog.markSeen takes.
  static constexpr std::size_t kMarkSeenBatch = 1000;

  explicit ImportChanges(ImportScreen screen, TitleOf titleOf = {}, QObject* parent = nullptr);

  /// The page load's part: the day's import entries at the location, stored by the commit. A
  /// failed call stores nothing and does not fail the load.
  QFuture<PageViewModel::Commit> fetch(client::Client& client, std::int64_t locationId,
                                       DateTime day);
  /// The page has no location: nothing to show.
  void clear();

  bool shown() const { return !unseen_.empty(); }
  QString bannerText() const { return bannerText_; }
  QVariantList sheetGroups() const { return sheetGroups_; }
  QVariantMap marks() const { return marks_; }
  bool marking() const { return marking_; }
  const std::vector<ChangeLogEntry>& unseen() const { return unseen_; }
  const std::map<std::int64_t, ChangedBooking>& changedRows() const { return changed_; }

  /// Fixes what the sheet lists: the unseen changes as they are now.
  Q_INVOKABLE void openSheet();
  /// "Gezien": marks the entries the sheet listed as seen, in calls of at most 1,000 ids. Once
  /// the server has taken them, the banner and marks lose them; a failure keeps them and says
  /// so (the notifier's snack bar).
  Q_INVOKABLE void markSeen();

 Q_SIGNALS:
  void changed();
  void sheetChanged();
  void markingChanged();
  /// Every entry the sheet listed has been marked seen.
  void markedSeen();

 private:
  void store(std::vector<ChangeLogEntry> entries);
  void rebuild();
  void setMarking(bool marking);
  void sendSeen(std::shared_ptr<const std::vector<std::int64_t>> ids, std::size_t sent);

  ImportScreen screen_;
  TitleOf titleOf_;
  client::Client* client_ = nullptr;
  std::int64_t locationId_ = 0;
  std::vector<ChangeLogEntry> entries_;
  std::vector<ChangeLogEntry> unseen_;
  std::map<std::int64_t, ChangedBooking> changed_;
  QString bannerText_;
  QVariantMap marks_;
  QVariantList sheetGroups_;
  std::vector<std::int64_t> sheetIds_;
  bool marking_ = false;
};

}  // namespace dzr::app
