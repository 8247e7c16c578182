#pragma once
// System notifications of late room tasks, for the people who can act on them.
//
// While a user is signed in (the shell holds one LateNotifier), it watches every active
// location where they hold "zaalzet" or "controle": a small watcher of its own, not the Zalen
// page's data, as the page may never have been opened. Per location it loads yesterday's to
// tomorrow's bookings (yesterday's last booking may be cleaned for today's first one) and at
// every new minute works out from them which tasks are late by the shared due-time rule
// (dzr/protocol/room_due_rules.hpp). It begins its calls a while after sign-in, so as not to
// slow the first page's load, yet counts what falls due from sign-in on. It holds no live stream of
// its own (the pages hold theirs): when a task falls due it loads that location's bookings again
// and announces only what is still not done, and every five minutes it loads them anyway, for
// bookings added meanwhile.
//
// A task is announced once ("Zaal 3: zetten te laat (start 13:00)"), and only when it fell due
// while the user was signed in and watching: what was late before stays quiet. Nothing is shown
// while "Meldingen" is off or while Zalen is in front, but the task counts as announced all the
// same, so it does not pop up later. Clicking the notification asks the shell for Zalen at that
// room (roomRequested).

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>

#include "common/minute_clock.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/protocol/room_due_rules.hpp"

namespace dzr::zalen {

enum class LateKind { cleaning, setup };

/// A task that is late: the cleaning or setup after booking `bookingId`, for the booking that
/// starts at `nextStart` in the same room.
struct LateTask {
  std::int64_t bookingId = 0;
  LateKind kind = LateKind::setup;
  std::string room;
  DateTime due;
  DateTime nextStart;
  bool operator==(const LateTask&) const = default;
};

/// The late tasks among `bookings` at `now`, in the order of the bookings.
std::vector<LateTask> lateTasks(const std::vector<BookingOverview>& bookings, SetupTimes times,
                                DateTime now);
/// "Zaal 3: zetten te laat (start 13:00)", "Zaal 3: schoonmaken te laat (start 13:00)".
QString lateMessage(const LateTask& task);

/// Where notifications show: the system tray in the application, a stand-in in tests.
class NotificationTray : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual void showMessage(const QString& title, const QString& message) = 0;

 Q_SIGNALS:
  /// The last message shown was clicked.
  void messageClicked();
};

/// The system tray icon (QSystemTrayIcon): the Windows notification centre, freedesktop
/// notifications on Linux. Null where there is no tray (or no QApplication, as in tests).
std::unique_ptr<NotificationTray> systemTray();

/// "Meldingen" in Instellingen: on unless the user turned it off; kept in QSettings.
bool notificationsOn();
void setNotificationsOn(bool on);

/// The switch for QML.
class NotificationSetting : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)

 public:
  using QObject::QObject;
  bool on() const { return notificationsOn(); }
  void setOn(bool on);

 Q_SIGNALS:
  void onChanged();
};

class LateNotifier : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  /// The window is active and shows Zalen: the user sees the late rooms already.
  Q_PROPERTY(bool zalenInFront READ zalenInFront WRITE setZalenInFront NOTIFY zalenInFrontChanged)

 public:
  /// With the system tray (none where there is no tray).
  explicit LateNotifier(QObject* parent = nullptr);
  /// With this tray, owned by the caller (tests).
  LateNotifier(NotificationTray& tray, QObject* parent = nullptr);
  ~LateNotifier() override;

  /// Starts watching for the signed-in user; QML starts it when complete.
  void start();
  /// How long after sign-in the first calls go out (20 s; tests make it 0).
  void setStartDelay(std::chrono::milliseconds delay) { startDelay_.setInterval(delay); }
  app::MinuteClock& clock() { return clock_; }

  bool zalenInFront() const { return zalenInFront_; }
  void setZalenInFront(bool inFront);

  /// The locations watched now.
  std::vector<std::int64_t> watchedLocations() const;

  void classBegin() override {}
  void componentComplete() override { start(); }

 Q_SIGNALS:
  void zalenInFrontChanged();
  /// A notification was clicked: Zalen at this location and room.
  void roomRequested(qint64 locationId, const QString& room);
  /// A location's bookings were stored (tests wait for it).
  void bookingsLoaded(qint64 locationId);

 private:
  struct Watched {
    Location location;
    std::vector<BookingOverview> bookings;
    /// The clock's minute of the last load, none before the first.
    std::optional<DateTime> loadedAt;
    bool loading = false;
  };
  /// A task announced: location, booking, kind.
  using TaskKey = std::tuple<std::int64_t, std::int64_t, LateKind>;

  /// The start delay and the tray's click, for both constructors.
  void setUp();
  /// Signed in: watching starts now; signed out: all is forgotten.
  void followUser();
  /// The locations with the user's keys, from the active locations.
  void followAccess();
  void watchLocations(const std::vector<Location>& locations);
  void loadBookings(std::int64_t locationId);
  /// Announces the tasks that turned late since watching began and were not announced, from
  /// bookings loaded this minute (else it loads them first).
  void check();
  /// The late tasks of a location not announced yet that fell due while watching.
  std::vector<LateTask> unannounced(std::int64_t locationId, const Watched& w) const;

  std::unique_ptr<NotificationTray> ownTray_;
  NotificationTray* tray_ = nullptr;
  app::MinuteClock clock_;
  QTimer refresh_;
  QTimer startDelay_;
  bool started_ = false;
  bool zalenInFront_ = false;
  /// When the signed-in user began to be watched for; none while nobody is signed in.
  std::optional<DateTime> watchingSince_;
  std::map<std::int64_t, Watched> watched_;
  std::set<TaskKey> announced_;
  /// What the tray shows last, for its click.
  std::optional<std::pair<std::int64_t, std::string>> lastShown_;
  /// Counts access follow-ups, so only the latest one's answer is used.
  std::uint64_t accessRound_ = 0;
};

}  // namespace dzr::zalen
