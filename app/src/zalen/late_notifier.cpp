/*
 * Watches the bookings of the user's locations and shows a tray message when a cleaning or setup
 * passes its due time. Sign-in records watchingSince_ and starts the delay timer; its timeout
 * fetches the locations, and each newly watched one loads its bookings. Both a finished load and
 * each new minute lead to check(), which compares the late tasks with announced_ and asks for
 * fresh bookings before it shows anything. Answers arrive later than they were asked for, so they
 * look their location up again or compare accessRound_ before touching shared state. Signing out
 * clears that state.
 */
#include "zalen/late_notifier.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <QSystemTrayIcon>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/future.hpp"
#include "zalen/cijfers_rules.hpp"

namespace dzr::zalen {

namespace {

/// Who is told: the people who set rooms up or inspect them.
constexpr std::array<std::string_view, 2> kNotifiedKeys = {"zaalzet", "controle"};
// Both accessors below use this key. Under another text, stored choices would no longer be found
// and the setting would read as on.
const QString kSettingKey = QStringLiteral("meldingen/aan");
constexpr std::chrono::seconds kStartDelay{20};

class SystemTray : public NotificationTray {
 public:
  SystemTray() {
    icon_.setIcon(QIcon(QStringLiteral(":/Dazururare/assets/brand/brand_watermark.svg")));
    icon_.setToolTip(QStringLiteral("dazuRurare"));
    // QSystemTrayIcon shows messages only while the icon itself is visible.
    icon_.show();
    connect(&icon_, &QSystemTrayIcon::messageClicked, this, &NotificationTray::messageClicked);
  }
  void showMessage(const QString& title, const QString& message) override {
    icon_.showMessage(title, message, QSystemTrayIcon::Warning);
  }

 private:
  QSystemTrayIcon icon_;
};

}  // namespace

// Bookings become room slots, taskDueTimes pairs each slot with the booking it is set up for, and
// the result is traced back to its booking by id. One booking can give two entries, its cleaning
// and its setup.
std::vector<LateTask> lateTasks(const std::vector<BookingOverview>& bookings, SetupTimes times,
                                DateTime now) {
  std::vector<RoomSlot> slots;
  slots.reserve(bookings.size());
  // From booking id to position; `slots` and `bookings` are filled in step, so one index serves
  // both. For a repeated id, emplace keeps the first position.
  std::unordered_map<std::int64_t, std::size_t> byId;
  for (std::size_t i = 0; i < bookings.size(); ++i) {
    slots.push_back(roomSlotOf(bookings[i].booking));
    byId.emplace(slots.back().bookingId, i);
  }
  std::vector<LateTask> out;
  for (const TaskDueTimes& due : taskDueTimes(slots, times)) {
    // Without a following booking there is no start to prepare for, and `*due.setUpFor` below
    // would have no value.
    if (!due.setUpFor) continue;
    const std::size_t after = byId.at(due.bookingId);
    const RoomTaskStatus& tasks = bookings[after].roomTaskStatus;
    const DateTime nextStart = slots[byId.at(*due.setUpFor)].start;
    const std::string& room = slots[after].room;
    if (isLate(due.cleaningDue, tasks.cleaningStatus == TaskStatus::done, now)) {
      out.push_back({due.bookingId, LateKind::cleaning, room, *due.cleaningDue, nextStart});
    }
    if (isLate(due.setupDue, tasks.setupStatus == TaskStatus::done, now)) {
      out.push_back({due.bookingId, LateKind::setup, room, *due.setupDue, nextStart});
    }
  }
  return out;
}

// The time in the text is the start of the next booking, not the moment the task fell due.
QString lateMessage(const LateTask& task) {
  return QStringLiteral("%1: %2 te laat (start %3)")
      .arg(QString::fromStdString(task.room),
           task.kind == LateKind::cleaning ? QStringLiteral("schoonmaken")
                                           : QStringLiteral("zetten"),
           app::fmtTime(task.nextStart));
}

// With a null result the notifier still follows its tasks and marks them announced, but shows
// nothing.
std::unique_ptr<NotificationTray> systemTray() {
  // QSystemTrayIcon is a Qt Widgets class.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return std::make_unique<SystemTray>();
}

// Read from QSettings at each call, so check() follows a changed switch without any signal between
// the two classes.
bool notificationsOn() {
  return QSettings().value(kSettingKey, true).toBool();
}

void setNotificationsOn(bool on) {
  QSettings().setValue(kSettingKey, on);
}

void NotificationSetting::setOn(bool on) {
  if (on == notificationsOn()) return;
  setNotificationsOn(on);
  Q_EMIT onChanged();
}

LateNotifier::LateNotifier(QObject* parent) : QObject(parent), ownTray_(systemTray()) {
  tray_ = ownTray_.get();
  setUp();
}

// ownTray_ stays empty here and tray_ is a plain pointer, so the caller's tray has to outlive this
// object.
LateNotifier::LateNotifier(NotificationTray& tray, QObject* parent)
    : QObject(parent), tray_(&tray) {
  setUp();
}

LateNotifier::~LateNotifier() = default;

void LateNotifier::setUp() {
  // Set at construction rather than in start(), so that a setStartDelay() call between the two is
  // kept.
  startDelay_.setInterval(kStartDelay);
  if (!tray_) return;
  connect(tray_, &NotificationTray::messageClicked, this, [this] {
    // Empty again after sign-out, so a click on a message left from the previous user opens
    // nothing.
    if (lastShown_) {
      Q_EMIT roomRequested(lastShown_->first, QString::fromStdString(lastShown_->second));
    }
  });
}

void LateNotifier::start() {
  // A second call would connect every signal twice.
  if (started_) return;
  started_ = true;
  app::AppGlobals& globals = app::AppGlobals::current();
  connect(&globals, &app::AppGlobals::currentUserChanged, this, &LateNotifier::followUser);
  connect(&globals, &app::AppGlobals::currentAccessChanged, this, &LateNotifier::followAccess);
  connect(&clock_, &app::MinuteClock::minuteBegan, this, [this] {
    // The loaded days move on at midnight.
    const DateTime today = app::localDayAsUtc(clock_.now());
    // The loaded range is relative to the day of loading: bookings loaded on the 14th reach to the
    // 15th, while on the 15th those of the 16th are needed too.
    for (auto& [id, w] : watched_) {
      if (w.loadedAt && app::localDayAsUtc(*w.loadedAt) != today) loadBookings(id);
    }
    check();
  });
  refresh_.setInterval(std::chrono::minutes{5});
  connect(&refresh_, &QTimer::timeout, this, [this] {
    for (const auto& [id, w] : watched_) loadBookings(id);
  });
  refresh_.start();
  startDelay_.setSingleShot(true);
  connect(&startDelay_, &QTimer::timeout, this, &LateNotifier::followAccess);
  // A user who signed in before start() causes no further signal, so the current state is taken up
  // here.
  followUser();
}

void LateNotifier::setZalenInFront(bool inFront) {
  if (inFront == zalenInFront_) return;
  zalenInFront_ = inFront;
  Q_EMIT zalenInFrontChanged();
}

std::vector<std::int64_t> LateNotifier::watchedLocations() const {
  std::vector<std::int64_t> ids;
  for (const auto& [id, w] : watched_) ids.push_back(id);
  return ids;
}

void LateNotifier::followUser() {
  const bool signedIn = app::AppGlobals::current().currentUser().has_value();
  if (!signedIn) {
    watchingSince_.reset();
    startDelay_.stop();
    watched_.clear();
    announced_.clear();
    lastShown_.reset();
    // Makes a location list still under way for the previous user fail the round test when it
    // arrives.
    ++accessRound_;
    return;
  }
  // Further user changes while signed in keep the first moment; moving it forward would silence
  // tasks that fell due in between.
  if (watchingSince_) return;
  watchingSince_ = clock_.now();
  startDelay_.start();
}

void LateNotifier::followAccess() {
  // Access changes during the start delay are passed over, as the timeout calls this anyway. A
  // single-shot timer is no longer active by then.
  if (!watchingSince_ || startDelay_.isActive()) return;
  app::AppGlobals& globals = app::AppGlobals::current();
  if (!globals.hasClient()) return;
  const std::uint64_t round = ++accessRound_;
  client::whenDone(
      globals.client().location.list(), this,
      [this, round](std::vector<Location> locations) {
        if (round != accessRound_ || !watchingSince_) return;
        const std::optional<MyAccess>& access = app::AppGlobals::current().currentAccess();
        // Also drops locations without an id, which lets watchLocations dereference the id
        // unchecked.
        std::erase_if(locations, [&](const Location& l) {
          return !l.id || !holdsAnyAt(access, l.id, kNotifiedKeys);
        });
        watchLocations(locations);
      },
      // Without the list the watched locations stay as they are; the next change tries again.
      [](const std::exception_ptr&) {});
}

// Locations still in the list keep their loaded bookings but take over the new Location, whose
// setup times decide what is late. announced_ is left alone, so a location that goes and comes
// back does not repeat its messages.
void LateNotifier::watchLocations(const std::vector<Location>& locations) {
  std::erase_if(watched_, [&](const auto& entry) {
    return std::none_of(locations.begin(), locations.end(),
                        [&](const Location& l) { return *l.id == entry.first; });
  });
  for (const Location& location : locations) {
    const std::int64_t id = *location.id;
    auto [it, added] = watched_.try_emplace(id);
    it->second.location = location;
    if (added) loadBookings(id);
  }
}

void LateNotifier::loadBookings(std::int64_t locationId) {
  const auto it = watched_.find(locationId);
  // One request at a time per location; calls made meanwhile are dropped, not queued.
  if (it == watched_.end() || it->second.loading) return;
  it->second.loading = true;
  // The minute of asking, not of the answer: bookings asked for at 12:59 and received at 13:00
  // count as those of 12:59, so check() loads again before announcing.
  const DateTime now = clock_.now();
  const DateTime today = app::localDayAsUtc(now);
  client::whenDone(
      app::AppGlobals::current().client().booking.forLocationAndRange(
          locationId, app::stepDay(today, -1), app::stepDay(today, 1)),
      this,
      [this, locationId, now](std::vector<BookingOverview> bookings) {
        // The location may have been dropped while the request ran, so the iterator from above
        // cannot be reused.
        const auto found = watched_.find(locationId);
        if (found == watched_.end()) return;
        found->second.loading = false;
        found->second.bookings = std::move(bookings);
        found->second.loadedAt = now;
        Q_EMIT bookingsLoaded(locationId);
        check();
      },
      // A failed load keeps the bookings it had; the next minute or refresh tries again.
      [this, locationId](const std::exception_ptr&) {
        const auto found = watched_.find(locationId);
        if (found != watched_.end()) found->second.loading = false;
      });
}

// Needs watchingSince_ to be set, which check() tests first. When watching began at 12:10, a task
// due at 12:05 is left out and one due at 12:10 stays.
std::vector<LateTask> LateNotifier::unannounced(std::int64_t locationId, const Watched& w) const {
  std::vector<LateTask> tasks = lateTasks(w.bookings, setupTimesOf(w.location), clock_.now());
  std::erase_if(tasks, [&](const LateTask& task) {
    // Late before the user was watching: they did not see it turn late here.
    return task.due < *watchingSince_ ||
           announced_.contains({locationId, task.bookingId, task.kind});
  });
  return tasks;
}

void LateNotifier::check() {
  if (!watchingSince_) return;
  const DateTime now = clock_.now();
  for (const auto& [id, w] : watched_) {
    const std::vector<LateTask> tasks = unannounced(id, w);
    if (tasks.empty()) continue;
    // Bookings of an earlier minute may miss a task done since: look again first.
    if (!w.loadedAt || *w.loadedAt != now) {
      // The answer calls check() again, which then finds loadedAt equal to the current minute and
      // goes on to announce.
      loadBookings(id);
      continue;
    }
    for (const LateTask& task : tasks) {
      // Comes before the test below, so a task that is not shown is still used up.
      announced_.insert({id, task.bookingId, task.kind});
      if (!tray_ || zalenInFront_ || !notificationsOn()) continue;
      tray_->showMessage(QString::fromStdString(w.location.name), lateMessage(task));
      // With several late tasks in one pass, each gets a message and the last one decides where a
      // click leads.
      lastShown_ = {id, task.room};
    }
  }
}

}  // namespace dzr::zalen
