// Drives the application's own window (Main.qml, set up as in main.cpp) by script against a
// running local system: signs in through the local identity provider and either saves review
// screenshots or measures start-up.
//
//   dazururare-screens shots --out DIR [--server URL] [--account anna]
//     login card light and dark, wide (1280×800) and narrow (420×800); after sign-in every page
//     of the shell, light and dark, wide and narrow, with the "Meer" sheet and the user menu.
//   dazururare-screens shots --week --out DIR [--server URL] [--account anna]
//     only the pages with a real-sized week loaded (scripts/screenshots --week), named "-week",
//     Receptie, Zalen and Maaltijd scrolled to about their fiftieth row, the Maaltijd week tab,
//     and the later export's changes on Receptie and Zalen: banner, sheet and a marked row.
//   dazururare-screens bench [--server URL] [--account anna]
//     start to the first frame of the login card, the browser's return to the shell with the
//     shown page's first data, and peak memory (ru_maxrss) of the signed-in client with what
//     malloc holds and what is mapped from files; then each other page from its first choice to
//     its first data with the peak and the heap then, and peak memory once every page has been
//     shown.
//
// Runs on a real display (scripts/screenshots uses Xvfb), in a keyring session where no sign-in
// is stored (app/tests/with-keyring), so that it starts on the login card.

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QLockFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "app/app_engine.hpp"
#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "bookings/bookings_page_model.hpp"
#include "common/local_date.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/client/connectivity.hpp"
#include "dzr_build_settings.hpp"
#include "offline/offline_actions.hpp"
#include "scripted_browser.hpp"  // app/tests/support: the one scripted browser
#include "settings/personal/my_quick_links_model.hpp"
#include "theme.hpp"
#include "update/update_models.hpp"
#include "zalen/zalen_page_model.hpp"

// The application's QML module is linked in statically. This reference registers its plugin, so
// that the engine can resolve "import Dazururare" and the linker does not leave the plugin out.
Q_IMPORT_QML_PLUGIN(DazururarePlugin)

namespace {

using dzr::theme::Theme;
using dzr::theme::ThemeMode;

// Ends the process on the spot, so it can be called from inside a callback or a nested wait
// without unwinding. Destructors and exit handlers do not run; stdout is flushed by hand because
// _Exit does not do it, and the file names printed so far would be lost in a pipe.
[[noreturn]] void fail(const QString& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "dazururare-screens: %s\n", qPrintable(text));
  std::fflush(stderr);
  std::_Exit(1);
}

/// Milliseconds since this process was started by the kernel (the start time in /proc has a
/// resolution of one clock tick, usually 10 ms).
double msSinceProcessStart() {
  // Without a readable /proc entry the result is 0, and the start-up figures then count from the
  // beginning of main.
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // Field 22, counted after the command name in parentheses (which may hold spaces).
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // The text after the parenthesis begins at field 3, so field 22 has index 19. With 100 ticks a
  // second, a start at tick 500 is 5000 ms after boot; if the clock now reads 5.030 s, the process
  // is 30 ms old.
  const double startTicks = fields.value(19).toDouble();
  timespec now{};
  // The kernel notes a process's start in time since boot with suspended time included.
  // CLOCK_BOOTTIME counts the same way; the monotonic clock leaves out suspends and would give too
  // small a figure after one.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

// The highest resident size up to the moment of the call, so memory given back earlier still
// counts. A ru_maxrss of 204800 gives 200.0.
double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // KiB on Linux
}

/// What malloc holds now: the part of the memory a page's first show adds to (its objects, and
/// the textures of a software OpenGL driver).
double heapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// The resident part mapped from files (libraries, their data): the same after each page.
double fileBackedMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("RssFile:"))
      return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What QML destroyed goes now, as it would in the application's own loop: a dialog made
    // anew must not be found under its name on the one before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

// Lets time pass with the event loop running; a plain sleep would also halt the animations and
// loads that the pause is meant to let finish.
void pause(int ms) {
  waitUntil([] { return false; }, ms);
}

/// Calls open() and answers the popup `name` under `owner` once it is open, or null. Looked up
/// only then: a page makes a dialog when it is asked for, and a name may still be on the one it
/// made before.
QObject* openedPopup(QObject* owner, const char* name, const std::function<void()>& open) {
  if (!owner) return nullptr;
  open();
  QObject* popup = nullptr;
  const bool opened = waitUntil(
      [&] {
        popup = owner->findChild<QObject*>(QString::fromLatin1(name));
        return popup && popup->property("opened").toBool();
      },
      3000);
  return opened ? popup : nullptr;
}

/// The swap times of the window's frames (render thread) on the process's clock.
class FrameLog {
 public:
  // Recording starts with construction, so frames swapped earlier are unknown to the log. The
  // clock must be running by then and must outlive the log, which keeps a reference to it.
  FrameLog(QQuickWindow& window, const QElapsedTimer& clock) : clock_(clock) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [this] {
          // The direct connection runs this on the thread that emits frameSwapped, the render
          // thread with threaded rendering. The time is thus that of the swap itself and not of
          // the moment the main thread gets round to it, and the list needs the lock because both
          // threads use it.
          const std::lock_guard lock(mutex_);
          swaps_.push_back(clock_.nsecsElapsed() / 1e6);
        },
        Qt::DirectConnection);
  }
  /// The first swap at or after ms; negative while there is none.
  double firstAfter(double ms) const {
    const std::lock_guard lock(mutex_);
    // Times are appended as they happen, so the list is in rising order and the first match is the
    // earliest frame. With swaps at 10, 26 and 42, asking for 20 gives 26.
    for (double swap : swaps_) {
      if (swap >= ms) return swap;
    }
    return -1;
  }

 private:
  const QElapsedTimer& clock_;
  mutable std::mutex mutex_;
  std::vector<double> swaps_;
};

class Driver {
 public:
  // Window and clock are held by reference and have to outlive the driver. The frame log begins
  // here, so the driver is to be made before the event loop gets to draw the first frame.
  Driver(QQuickWindow& window, const QElapsedTimer& clock)
      : window_(window), clock_(clock), frames_(window, clock) {}

  // Follows object ownership, not the visual tree, so rows a list makes from its delegate are not
  // found this way; eachItem and findClock walk the items for those. Null means the object is not
  // there at the moment, for instance a page that has not been pushed.
  QQuickItem* item(const char* name) const {
    return window_.findChild<QQuickItem*>(QString::fromLatin1(name));
  }

  /// The first object in the window whose class is className, e.g. the shell's model.
  QObject* objectOfClass(const char* className) const {
    for (QObject* object : window_.findChildren<QObject*>()) {
      // Compares the exact name, namespace included. An object whose QML type extends the class
      // has a class name of its own and does not match.
      if (qstrcmp(object->metaObject()->className(), className) == 0) return object;
    }
    return nullptr;
  }

  bool loginCardShown() const {
    // The layout may exist while it is hidden, so both its presence and its visibility are tested.
    QQuickItem* layout = item("loginLayout");
    return layout && layout->isVisible();
  }

  QObject* shell() const {
    // The loader's item is null until the gate has loaded the shell. The sign-in below uses that
    // change from null as its sign of success.
    QQuickItem* loader = item("gateShell");
    return loader ? loader->property("item").value<QObject*>() : nullptr;
  }

  /// Waits until nothing in the window loads any more and it stayed so for a moment (a page may
  /// start its load only once the location is known); the time it went quiet.
  double waitUntilQuiet(int timeoutMs = 30000) {
    // Negative while something loads, otherwise the time of the first quiet poll. If loading stops
    // at 1200, starts again at 1350 and ends at 1600, the mark is dropped in between; the function
    // returns at about 1900 and reports about 1600.
    double quietSince = -1;
    const bool quiet = waitUntil(
        [&] {
          bool loading = false;
          // The objects are listed anew on each poll, because pages and models appear while the
          // window loads. An object without a "loading" property reads as false and does not hold
          // up the wait.
          for (QObject* object : window_.findChildren<QObject*>()) {
            if (object->property("loading").toBool()) {
              loading = true;
              break;
            }
          }
          const double now = clock_.nsecsElapsed() / 1e6;
          if (loading)
            quietSince = -1;
          else if (quietSince < 0)
            quietSince = now;
          // The 300 ms of required silence are waited out but not part of the reported time, so
          // the start-up figures do not contain them.
          return quietSince >= 0 && now - quietSince >= 300;
        },
        timeoutMs);
    // Ends the run, since what follows would picture or measure a page that is still loading.
    if (!quiet) fail(QStringLiteral("the window kept loading"));
    return quietSince;
  }

  /// The first frame swapped at or after ms, waiting for it.
  double frameAfter(double ms) {
    // A window in which nothing changes swaps no frames, so the wait is limited to five seconds.
    // The result is negative when no frame came in that time.
    waitUntil([&] { return frames_.firstAfter(ms) >= 0; }, 5000);
    return frames_.firstAfter(ms);
  }

  void resize(int width, int height) {
    // A resize is a request to the window system, which answers later. Waiting for the reported
    // size keeps the next picture from showing the old layout; after two seconds the run goes on
    // with the size it has.
    window_.resize(width, height);
    waitUntil([&] { return window_.width() == width && window_.height() == height; }, 2000);
  }

  void save(const QString& path) {
    pause(500);  // the theme's colour change and the pages' own transitions
    const QImage image = window_.grabWindow();
    // An empty grab and a file that cannot be written both end the run, so a path printed below
    // stands for a picture that exists. The format follows from the file name's extension.
    if (image.isNull() || !image.save(path)) fail(QStringLiteral("could not save ") + path);
    std::printf("%s\n", qPrintable(path));
  }

 private:
  QQuickWindow& window_;
  const QElapsedTimer& clock_;
  FrameLog frames_;
};

// Makes a label fit for a file name: a run of characters outside a to z and 0 to 9 becomes one
// dash, so "Rollen & rechten" gives "rollen-rechten". An accented letter counts as such a
// character too.
QString slug(const QString& text) {
  return text.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")),
                                QStringLiteral("-"));
}

/// The exit code of a run that got through, once what the window's lists let go of (the rows a
/// filter dropped) is deleted: after the application their texts would look up fonts without it.
int finished() {
  // The program never enters exec(); it turns the event loop from waitUntil instead. Objects
  // waiting for deleteLater are therefore deleted by this explicit call, while the application
  // object still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

// ---- A real-sized week (--week): the pages' lists scrolled to about their fiftieth row or
// card, and the Maaltijd week tab, in every look.

constexpr int kRowLooked = 49;  // the fiftieth, counted from zero

// Walks the visual tree, parent before children, and so reaches list rows that findChild misses.
// The visitor must not remove items, since the walk goes on into the item it has just handed over.
void eachItem(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
  visit(item);
  for (QQuickItem* child : item->childItems()) eachItem(child, visit);
}

/// Scrolls the longest list on screen to show its fiftieth row at the top: a ListView or
/// GridView by index, a Flickable by the position of its repeater's fiftieth item. False when
/// nothing on screen has that many rows.
bool scrollToFiftiethRow(QQuickWindow& window) {
  QQuickItem* view = nullptr;
  QQuickItem* repeated = nullptr;
  QQuickItem* flickable = nullptr;
  // Starting at 49 makes 50 rows the least that qualifies. After a find it holds that list's
  // length, so a later list takes over just when it is strictly longer.
  int longest = kRowLooked;
  eachItem(window.contentItem(), [&](QQuickItem* item) {
    // Leaves this item out, not the walk as a whole. Children of a hidden item report themselves
    // as hidden as well, so a page in the background cannot win with a longer list.
    if (!item->isVisible()) return;
    const int count = item->property("count").toInt();
    if (count <= longest) return;
    if (item->inherits("QQuickItemView")) {
      // Choosing a view clears the repeater's row, and choosing a repeater clears the view, so
      // that one way of scrolling remains when the walk is done.
      view = item, repeated = nullptr, longest = count;
    } else if (item->inherits("QQuickRepeater")) {
      QQuickItem* row = nullptr;
      // Called by name because the repeater's class is not part of Qt's public headers. The row
      // stays null when that item has not been created, and the search for a Flickable is then
      // skipped.
      QMetaObject::invokeMethod(item, "itemAt", Q_RETURN_ARG(QQuickItem*, row),
                                Q_ARG(int, kRowLooked));
      // Climbs to the nearest Flickable around the repeater. A repeater outside any Flickable is
      // passed over even if it is the longest, because there would be nothing to scroll.
      for (QQuickItem* up = item->parentItem(); row && up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")) {
          view = nullptr, repeated = row, flickable = up, longest = count;
          break;
        }
      }
    }
  });
  if (view) {
    view->setProperty("scrolledByUser", true);  // a list that keeps itself at its top
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, kRowLooked),
                              Q_ARG(int, 0 /* Beginning */));
    return true;
  }
  if (repeated) {
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    // The position is taken relative to the scrolled content, so it does not depend on how far the
    // page is scrolled already.
    const double top = repeated->mapToItem(content, QPointF(0, 0)).y();
    // The furthest position at which the view is still filled. Content of 3000 in a view of 800
    // gives 2200, so a row at 2500 ends up below the top edge. When the content is shorter than
    // the view this is negative, and the max below keeps the bounds of clamp in order.
    const double bottom = flickable->property("contentHeight").toDouble() - flickable->height();
    flickable->setProperty("contentY", std::clamp(top, 0.0, std::max(bottom, 0.0)));
    return true;
  }
  return false;
}

/// Shows the shell's page with this label; false when the user is not offered it.
bool showPageLabelled(Driver& driver, QObject& shellModel, const QVariantList& pages,
                      const QString& label) {
  for (qsizetype index = 0; index < pages.size(); ++index) {
    if (pages[index].toMap().value(QStringLiteral("label")).toString() != label) continue;
    // The position in the pages list doubles as the tab's index. The shell may decline the switch,
    // which is why its own index is compared afterwards instead of assuming that the page is
    // shown.
    QMetaObject::invokeMethod(&shellModel, "switchTab", Q_ARG(int, int(index)));
    driver.waitUntilQuiet();
    return shellModel.property("index").toInt() == index;
  }
  return false;
}

/// Scrolls the page's list to its first row or card with a "Gewijzigd" mark: a ListView row by
/// row (it makes delegates only for what it shows), the cards of a Flickable by their place.
/// False when no row carries one.
bool scrollToChangedRow(QQuickWindow& window) {
  const auto markShown = [&] {
    QQuickItem* found = nullptr;
    eachItem(window.contentItem(), [&](QQuickItem* item) {
      if (!found && item->objectName() == QLatin1String("changedMark") && item->isVisible())
        found = item;
    });
    return found;
  };
  QQuickItem* view = nullptr;
  int longest = 0;
  eachItem(window.contentItem(), [&](QQuickItem* item) {
    if (!item->isVisible() || !item->inherits("QQuickItemView")) return;
    const int count = item->property("count").toInt();
    if (count > longest) view = item, longest = count;
  });
  if (view) {
    view->setProperty("scrolledByUser", true);
    for (int index = 0; index < longest; ++index) {
      QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index),
                                Q_ARG(int, 0 /* Beginning */));
      QMetaObject::invokeMethod(view, "forceLayout");
      if (QQuickItem* mark = markShown()) {
        const QPointF at = mark->mapToItem(view, QPointF(0, 0));
        if (at.y() >= 0 && at.y() < view->height() / 2) return true;
      }
    }
    return false;
  }
  QQuickItem* mark = markShown();
  for (QQuickItem* up = mark ? mark->parentItem() : nullptr; up; up = up->parentItem()) {
    if (!up->inherits("QQuickFlickable")) continue;
    auto* content = up->property("contentItem").value<QQuickItem*>();
    const double top = mark->mapToItem(content, QPointF(0, 0)).y() - 120;
    const double bottom = up->property("contentHeight").toDouble() - up->height();
    up->setProperty("contentY", std::clamp(top, 0.0, std::max(bottom, 0.0)));
    return true;
  }
  return false;
}

/// The week's pictures beyond the pages themselves.
int weekPictures(Driver& driver, QQuickWindow& window, QObject& shellModel,
                 const QVariantList& pages, const QDir& out) {
  const auto eachLook = [&](const QString& name, const std::function<bool()>& prepare) {
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      for (const int width : {1280, 420}) {
        driver.resize(width, 800);
        driver.waitUntilQuiet();
        if (!prepare()) {
          std::printf("%s: nothing on screen has %d rows\n", qPrintable(name), kRowLooked + 1);
          continue;
        }
        driver.save(out.filePath(QStringLiteral("%1-%2-%3-week.png")
                                     .arg(name, dzr::theme::themeModeName(themeMode),
                                          width >= 900 ? "wide" : "narrow")));
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    driver.resize(1280, 800);
  };
  for (const QString& label :
       {QStringLiteral("Receptie"), QStringLiteral("Zalen"), QStringLiteral("Maaltijd")}) {
    if (!showPageLabelled(driver, shellModel, pages, label)) continue;
    // A page that shows only what needs action shows everything: by night nothing does.
    QQuickItem* page = driver.item(qPrintable(label + QStringLiteral("Page")));
    auto* model = page ? page->property("model").value<QObject*>() : nullptr;
    const bool filtered = model && model->property("actionNeededOnly").toBool();
    if (filtered) model->setProperty("actionNeededOnly", false);
    eachLook(slug(label) + QStringLiteral("-row-50"), [&] { return scrollToFiftiethRow(window); });
    if (filtered) model->setProperty("actionNeededOnly", true);
  }
  // The later export's changes: the banner, its sheet and the first marked row or card.
  for (const QString& label : {QStringLiteral("Receptie"), QStringLiteral("Zalen")}) {
    if (!showPageLabelled(driver, shellModel, pages, label)) continue;
    QQuickItem* page = driver.item(qPrintable(label + QStringLiteral("Page")));
    auto* model = page ? page->property("model").value<QObject*>() : nullptr;
    const bool filtered = model && model->property("actionNeededOnly").toBool();
    if (filtered) model->setProperty("actionNeededOnly", false);
    // Each page has a banner of its own; the pages left stay in the window.
    const auto pageBanner = [&] {
      return page ? page->findChild<QQuickItem*>(QStringLiteral("importBanner")) : nullptr;
    };
    const auto bannerShown = [&] {
      QQuickItem* banner = pageBanner();
      return banner && banner->isVisible();
    };
    eachLook(slug(label) + QStringLiteral("-import-marked"),
             [&] { return bannerShown() && scrollToChangedRow(window); });
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      for (const int width : {1280, 420}) {
        driver.resize(width, 800);
        driver.waitUntilQuiet();
        if (!bannerShown()) continue;
        QObject* sheet = openedPopup(page, "importChangesSheet", [&] {
          QMetaObject::invokeMethod(pageBanner(), "openSheet");
        });
        if (!sheet) continue;
        driver.waitUntilQuiet();
        driver.save(out.filePath(QStringLiteral("%1-import-sheet-%2-%3-week.png")
                                     .arg(slug(label), dzr::theme::themeModeName(themeMode),
                                          width >= 900 ? "wide" : "narrow")));
        QMetaObject::invokeMethod(sheet, "close");
        waitUntil([&] { return !sheet->property("visible").toBool(); }, 3000);
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    driver.resize(1280, 800);
    if (filtered) model->setProperty("actionNeededOnly", true);
  }
  if (showPageLabelled(driver, shellModel, pages, QStringLiteral("Maaltijd"))) {
    if (QQuickItem* tabs = driver.item("maaltijdTabs")) {
      tabs->setProperty("currentIndex", 1);
      eachLook(QStringLiteral("maaltijd-weektab"), [] { return true; });
      tabs->setProperty("currentIndex", 0);
    }
  }
  return finished();
}

// ---- The pictures beyond the pages themselves: one function per screen, run in the order of
// kScreens. Each leaves the window as it found it: light, wide, no popup open, no page pushed.

/// The pictures' way to the server: a relay on a local port that can cut every connection and
/// refuse new ones for a while, so that the window meets a server it cannot reach.
class Relay : public QObject {
 public:
  explicit Relay(QUrl target) : target_(std::move(target)) {
    connect(&listener_, &QTcpServer::newConnection, this, &Relay::takeConnections);
    if (!listener_.listen(QHostAddress::LocalHost)) fail(QStringLiteral("no port for the relay"));
    port_ = listener_.serverPort();
  }

  QUrl url() const {
    QUrl url = target_;
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    return url;
  }

  /// The server is out of reach: open connections end, new ones are refused.
  void cut() {
    listener_.close();
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
  }
  void restore() {
    if (!listener_.isListening() && !listener_.listen(QHostAddress::LocalHost, port_)) {
      fail(QStringLiteral("the relay cannot listen again"));
    }
  }

 private:
  void takeConnections() {
    while (QTcpSocket* client = listener_.nextPendingConnection()) {
      client->setParent(this);
      auto* server = new QTcpSocket(this);
      const auto pipe = [](QTcpSocket* from, QTcpSocket* to) {
        connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
        connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
        connect(from, &QTcpSocket::disconnected, from, &QObject::deleteLater);
      };
      pipe(client, server);
      pipe(server, client);
      // What the application sent before the server answered waits in its socket.
      connect(server, &QTcpSocket::connected, client,
              [client, server] { server->write(client->readAll()); });
      server->connectToHost(target_.host(), static_cast<quint16>(target_.port(80)));
    }
  }

  QUrl target_;
  QTcpServer listener_;
  quint16 port_ = 0;
};

/// What the screens' pictures work with.
struct Review {
  Driver& driver;
  QQuickWindow& window;
  QQmlEngine& engine;
  QObject& shellModel;
  const QVariantList pages;
  const QDir out;
  Relay* relay = nullptr;

  /// Shows the shell's page with this label; false when the user is not offered it.
  bool showPage(const QString& label) { return showPageLabelled(driver, shellModel, pages, label); }

  /// Opens the window's popup `name` by open(), saves it as file and closes it again; nothing
  /// when there is no such popup or it does not open.
  void showPopup(const char* name, const std::function<void()>& open, const QString& file) {
    QObject* popup = openedPopup(&window, name, open);
    if (!popup) return;
    driver.save(out.filePath(file));
    QMetaObject::invokeMethod(popup, "close");
    waitUntil([&] { return !popup->property("visible").toBool(); }, 3000);
  }

  /// One picture of what is on screen in each look: light and dark, wide and narrow.
  void saveEveryLook(const QString& name) {
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      for (const int width : {1280, 420}) {
        driver.resize(width, 800);
        driver.waitUntilQuiet();
        driver.save(out.filePath(QStringLiteral("%1-%2-%3.png")
                                     .arg(name, dzr::theme::themeModeName(themeMode),
                                          width >= 900 ? "wide" : "narrow")));
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    driver.resize(1280, 800);
  }
};

// The shell's popups: the "Meer" sheet of the bottom bar (narrow, as the pages left the
// window), the user menu.
void shellPopups(Review& r) {
  QMetaObject::invokeMethod(&r.shellModel, "switchTab", Q_ARG(int, 0));
  r.showPopup(
      "moreSheet", [&] { QMetaObject::invokeMethod(&r.shellModel, "activateBar", Q_ARG(int, 4)); },
      QStringLiteral("more-sheet-narrow.png"));
  r.driver.resize(1280, 800);
  r.showPopup(
      "userMenu", [&] { QMetaObject::invokeMethod(r.driver.item("userMenuButton"), "clicked"); },
      QStringLiteral("user-menu-wide.png"));
}

// The dashboard's quick links (the demo data has none): two groups of the user's own
void dashboardQuickLinks(Review& r) {
  auto& links = dzr::app::AppGlobals::current().client().quickLink;
  const QList<QFuture<dzr::QuickLink>> made{
      links.createPersonal("Rooster", "https://intranet.example/rooster", "Intern"),
      links.createPersonal("Weerbericht", "https://weer.example", std::nullopt),
      links.createPersonal("Lunchbestelling", "https://catering.example/bestellen", "Intern")};
  waitUntil(
      [&] {
        return std::all_of(made.begin(), made.end(), [](const auto& f) { return f.isFinished(); });
      },
      10000);
  QObject* dashboard = r.driver.item("DashboardPage");
  if (QObject* model = dashboard ? dashboard->property("model").value<QObject*>() : nullptr) {
    QMetaObject::invokeMethod(&r.shellModel, "switchTab", Q_ARG(int, 0));
    QMetaObject::invokeMethod(model, "reload");
    r.driver.waitUntilQuiet();
    r.driver.save(r.out.filePath(QStringLiteral("dashboard-quick-links-light-wide.png")));
  }
}

// The import page, pushed from Receptie, and its demo-removal confirmation
void importPage(Review& r) {
  if (QQuickItem* receptie = r.driver.item("ReceptiePage"); receptie && r.showPage("Receptie")) {
    QMetaObject::invokeMethod(receptie, "importRequested");
    if (waitUntil([&] { return r.driver.item("ImportPage") != nullptr; }, 3000)) {
      r.saveEveryLook(QStringLiteral("import"));
      r.showPopup(
          "removeDemoDialog",
          [&] { QMetaObject::invokeMethod(r.driver.item("removeDemoButton"), "clicked"); },
          QStringLiteral("import-remove-demo-wide.png"));
      QMetaObject::invokeMethod(r.driver.shell(), "popPage");
    }
  }
}

// Receptie: the meal-times dialog of the first booking that can have meal times
void receptieMealTimes(Review& r) {
  if (r.showPage(QStringLiteral("Receptie"))) {
    // The rows are a list's delegates: found by walking the items, not the objects.
    QQuickItem* clockButton = nullptr;
    const std::function<void(QQuickItem*)> findClock = [&](QQuickItem* item) {
      if (clockButton) return;
      if (item->objectName() == u"mealTimesButton" && item->isVisible()) {
        clockButton = item;
        return;
      }
      for (QQuickItem* child : item->childItems()) findClock(child);
    };
    if (QQuickItem* page = r.driver.item("ReceptiePage")) findClock(page);
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      if (!clockButton) break;
      Theme::instance().setMode(themeMode);
      r.showPopup(
          "mealTimesDialog", [&] { QMetaObject::invokeMethod(clockButton, "clicked"); },
          QStringLiteral("receptie-meal-times-%1-wide.png")
              .arg(dzr::theme::themeModeName(themeMode)));
    }
    Theme::instance().setMode(ThemeMode::light);
  }
}

// "Niet verstuurd": two key taps that a colleague overtook (the demo user's own change stands
// in for the colleague's), refused by the server and listed with both values. The keys are put
// back as they were, and the entries let go.
void notSentSheet(Review& r) {
  QQuickItem* receptie = r.driver.item("ReceptiePage");
  if (!receptie || !r.showPage(QStringLiteral("Receptie"))) return;
  auto* pageModel = receptie->property("model").value<QObject*>();
  waitUntil([&] { return pageModel && pageModel->property("locationId").isValid(); }, 10000);
  if (!pageModel || !pageModel->property("locationId").isValid()) return;
  const qint64 locationId = pageModel->property("locationId").toLongLong();
  auto& globals = dzr::app::AppGlobals::current();
  auto& client = globals.client();
  auto& actions = globals.offlineActions();
  auto day = client.booking.forLocationAndDay(locationId, dzr::app::todayAsUtc());
  waitUntil([&] { return day.isFinished(); }, 10000);
  if (day.resultCount() == 0) return;
  std::vector<dzr::BookingOverview> taken;
  for (const dzr::BookingOverview& b : day.result()) {
    if (b.booking.id && b.receptionStatus.keyStatus == dzr::KeyStatus::notIssued &&
        taken.size() < 2) {
      taken.push_back(b);
    }
  }
  for (const dzr::BookingOverview& b : taken) {
    // The "colleague" issues the key; the tap still saw it not issued and returns it.
    auto set = client.booking.setKeyStatus(*b.booking.id, dzr::KeyStatus::issued);
    waitUntil([&] { return set.isFinished(); }, 10000);
    actions.tap(locationId,
                dzr::api::booking::setKeyStatus{*b.booking.id, dzr::KeyStatus::returned,
                                                dzr::KeyStatus::notIssued},
                QStringLiteral("Sleutel · ") + QString::fromStdString(b.booking.monitorText),
                QStringLiteral("Ingeleverd"));
  }
  const int expected = static_cast<int>(taken.size());
  if (expected > 0 && waitUntil([&] { return actions.refusalCount() == expected; }, 10000)) {
    r.driver.waitUntilQuiet();
    r.saveEveryLook(QStringLiteral("niet-verstuurd-banner"));
    QQuickItem* banner = nullptr;
    const std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
      if (banner) return;
      if (item->objectName() == u"queueBanner" && item->isVisible()) {
        banner = item;
        return;
      }
      for (QQuickItem* child : item->childItems()) find(child);
    };
    find(receptie);
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      if (!banner) break;
      Theme::instance().setMode(themeMode);
      for (const int width : {1280, 420}) {
        r.driver.resize(width, 800);
        r.showPopup(
            "notSentSheet", [&] { QMetaObject::invokeMethod(banner, "openSheet"); },
            QStringLiteral("niet-verstuurd-%1-%2.png")
                .arg(dzr::theme::themeModeName(themeMode), width >= 900 ? "wide" : "narrow"));
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    r.driver.resize(1280, 800);
  }
  while (actions.refusalCount() > 0) {
    actions.keepTheirs(actions.refusalsValue().front().toMap().value("index").toInt());
  }
  for (const dzr::BookingOverview& b : taken) {
    auto back = client.booking.setKeyStatus(*b.booking.id, dzr::KeyStatus::notIssued);
    waitUntil([&] { return back.isFinished(); }, 10000);
  }
}

// Maaltijd: the week tab, light and dark, wide and narrow, and its week picker
void maaltijdWeek(Review& r) {
  if (QQuickItem* tabs =
          r.showPage(QStringLiteral("Maaltijd")) ? r.driver.item("maaltijdTabs") : nullptr) {
    tabs->setProperty("currentIndex", 1);
    r.saveEveryLook(QStringLiteral("maaltijd-week"));
    r.showPopup(
        "weekPicker", [&] { QMetaObject::invokeMethod(r.driver.item("weekTitle"), "clicked"); },
        QStringLiteral("maaltijd-week-picker-wide.png"));
    r.driver.resize(420, 800);
    r.showPopup(
        "weekPicker", [&] { QMetaObject::invokeMethod(r.driver.item("weekTitle"), "clicked"); },
        QStringLiteral("maaltijd-week-picker-narrow.png"));
    r.driver.resize(1280, 800);
    tabs->setProperty("currentIndex", 0);
  }
}

// Zalen: every room ("Alles"), light and dark, wide and narrow
void zalenAlles(Review& r) {
  if (r.showPage(QStringLiteral("Zalen"))) {
    QObject* zalen = r.driver.item("ZalenPage");
    if (QObject* model = zalen ? zalen->property("model").value<QObject*>() : nullptr) {
      model->setProperty("actionNeededOnly", false);
      r.saveEveryLook(QStringLiteral("zalen-alles"));
      model->setProperty("actionNeededOnly", true);
    }
  }
}

/// Waits for every call; false when one of them failed or did not answer in time.
template <class T>
bool settled(const QList<QFuture<T>>& calls) {
  waitUntil(
      [&] {
        return std::all_of(calls.begin(), calls.end(),
                           [](const auto& f) { return f.isFinished(); });
      },
      10000);
  return std::all_of(calls.begin(), calls.end(),
                     [](const auto& f) { return f.isFinished() && f.resultCount() > 0; });
}

const dzr::zalen::RoomCard* cardNamed(const dzr::zalen::ZalenPageModel& model, const char* name) {
  const auto& cards = model.cards().records();
  const auto found = std::ranges::find(cards, QString::fromUtf8(name), &dzr::zalen::RoomCard::name);
  return found == cards.end() ? nullptr : &*found;
}

// Zalen with a late room and a room waiting for its inspection, light and dark, wide and narrow,
// and the Dashboard with the late room's line. The demo has one booking a room, so nothing can
// be late on its day: the board meeting (Zaal 2, 08:30–11:00) is moved in front of the Teamdag
// in Zaal 3 (13:00) with its key back and nothing done after it, and the pages' clocks stand at
// 12:45, when Zaal 3 should have been ready for 15 minutes. The training in Zaal 5 is cleaned and
// set up at a location that wants setups inspected. The data stay so for the pictures after these
// (Dagverslag's open tasks); only the clocks go back.
void zalenLate(Review& r) {
  if (!r.showPage(QStringLiteral("Zalen"))) return;
  QObject* zalen = r.driver.item("ZalenPage");
  auto* model =
      zalen ? qobject_cast<dzr::zalen::ZalenPageModel*>(zalen->property("model").value<QObject*>())
            : nullptr;
  if (!model || !model->location() || !model->location()->id) return;
  const std::int64_t locationId = *model->location()->id;
  auto& client = dzr::app::AppGlobals::current().client();
  auto today = client.booking.forLocationAndDay(locationId, dzr::app::todayAsUtc());
  if (!settled(QList<QFuture<std::vector<dzr::BookingOverview>>>{today})) return;
  const auto idOf = [&](const char* mNumber) -> std::int64_t {
    for (const dzr::BookingOverview& b : today.result()) {
      if (b.booking.mNumber == mNumber) return b.booking.id.value_or(0);
    }
    return 0;
  };
  const std::int64_t bestuur = idOf("DEMO-1004");
  const std::int64_t training = idOf("DEMO-1003");
  if (bestuur == 0 || training == 0) {
    std::fprintf(stderr, "screens: the demo day lacks DEMO-1003 or DEMO-1004\n");
    return;
  }
  const bool seeded = settled(QList<QFuture<dzr::Location>>{
                          client.location.setRequireInspection(locationId, true)}) &&
                      settled(QList<QFuture<dzr::RoomTaskStatus>>{
                          client.booking.setCleaningStatus(bestuur, dzr::TaskStatus::todo),
                          client.booking.setSetupStatus(bestuur, dzr::TaskStatus::todo)}) &&
                      settled(QList<QFuture<dzr::Booking>>{
                          client.booking.setZaalOverride(bestuur, std::string("Zaal 3"))}) &&
                      settled(QList<QFuture<dzr::ReceptionStatus>>{
                          client.booking.setKeyStatus(bestuur, dzr::KeyStatus::returned),
                          client.booking.setKeyStatus(training, dzr::KeyStatus::returned)}) &&
                      settled(QList<QFuture<dzr::RoomTaskStatus>>{
                          client.booking.setCleaningStatus(training, dzr::TaskStatus::done),
                          client.booking.setSetupStatus(training, dzr::TaskStatus::done)});
  if (!seeded) {
    std::fprintf(stderr, "screens: could not make a late room on the demo day\n");
    return;
  }
  const dzr::DateTime before = model->clock().now();
  model->clock().advanceTo(dzr::app::todayAsUtc() + std::chrono::hours(12) +
                           std::chrono::minutes(45));
  const bool shown = waitUntil(
      [&] {
        const auto* zaal3 = cardNamed(*model, "Zaal 3");
        const auto* zaal5 = cardNamed(*model, "Zaal 5");
        return zaal3 && zaal3->late && zaal3->bookingId == bestuur && zaal5 &&
               zaal5->status == dzr::zalen::RoomStatus::wachtOpControle;
      },
      10000);
  if (!shown) std::fprintf(stderr, "screens: Zalen shows no late room\n");
  model->setProperty("actionNeededOnly", false);
  r.saveEveryLook(QStringLiteral("zalen-te-laat"));
  model->setProperty("actionNeededOnly", true);
  r.saveEveryLook(QStringLiteral("zalen-te-laat-actie-nodig"));
  model->clock().advanceTo(before);

  QObject* dashboardPage = r.driver.item("DashboardPage");
  auto* dashboard = dashboardPage ? qobject_cast<dzr::dashboard::DashboardPageModel*>(
                                        dashboardPage->property("model").value<QObject*>())
                                  : nullptr;
  if (dashboard && r.showPage(QStringLiteral("Dashboard"))) {
    const dzr::DateTime dashboardBefore = dashboard->clock().now();
    dashboard->clock().advanceTo(dzr::app::todayAsUtc() + std::chrono::hours(12) +
                                 std::chrono::minutes(45));
    waitUntil(
        [&] {
          const auto& points = dashboard->actionPoints();
          return !points.empty() && points.front().text.startsWith(QStringLiteral("Zaal 3: "));
        },
        10000);
    r.saveEveryLook(QStringLiteral("dashboard-te-laat"));
    dashboard->clock().advanceTo(dashboardBefore);
  }
}

// Dagverslag with its open tasks (after zalenLate's late room), light and dark, wide and narrow
void dagverslagOpenTasks(Review& r) {
  if (!r.showPage(QStringLiteral("Dagverslag"))) return;
  QQuickItem* report = r.driver.item("DagverslagPage");
  auto* model = report ? report->property("report").value<QObject*>() : nullptr;
  if (!model) return;
  QMetaObject::invokeMethod(model, "reload");
  if (!waitUntil([&] { return !model->property("incompleteTaskLines").toStringList().isEmpty(); },
                 10000)) {
    std::fprintf(stderr, "screens: Dagverslag lists no open tasks\n");
    return;
  }
  r.saveEveryLook(QStringLiteral("dagverslag-open-taken"));
}

// Zalen: the Cijfers tab, light and dark, wide and narrow
void zalenCijfers(Review& r) {
  QQuickItem* tabs = r.showPage(QStringLiteral("Zalen")) ? r.driver.item("zalenTabs") : nullptr;
  if (!tabs || !tabs->isVisible()) return;
  tabs->setProperty("currentIndex", 1);
  r.driver.waitUntilQuiet();
  r.saveEveryLook(QStringLiteral("zalen-cijfers"));
  tabs->setProperty("currentIndex", 0);
}

// Planning: the day bar's date picker
void planningDayPicker(Review& r) {
  if (r.showPage(QStringLiteral("Planning"))) {
    r.showPopup(
        "planningDayPicker",
        [&] {
          QMetaObject::invokeMethod(
              r.window.findChild<QObject*>(QStringLiteral("planningDayPicker")), "open");
        },
        QStringLiteral("planning-day-picker-light-wide.png"));
  }
}

// Dagverslag: a point in the first section, the point dialog and the assignee dialog
void dagverslagPoint(Review& r) {
  if (QQuickItem* report = r.driver.item("DagverslagPage");
      report && r.showPage(QStringLiteral("Dagverslag"))) {
    auto* model = report->property("report").value<QObject*>();
    auto* rows = model
                     ? qobject_cast<QAbstractItemModel*>(model->property("rows").value<QObject*>())
                     : nullptr;
    if (rows && rows->rowCount() > 0) {
      const QVariant sectionId = rows->index(0, 0).data(rows->roleNames().key("sectionId"));
      const int before = rows->rowCount();
      QMetaObject::invokeMethod(model, "addPoint", Q_ARG(qint64, sectionId.toLongLong()),
                                Q_ARG(QString, QStringLiteral("Lamp in de Serre knippert")));
      if (waitUntil([&] { return rows->rowCount() > before; }, 3000)) {
        r.saveEveryLook(QStringLiteral("dagverslag-punt"));
        QVariant pointId;
        for (int row = 0; row < rows->rowCount(); ++row) {
          const QModelIndex at = rows->index(row, 0);
          if (at.data(rows->roleNames().key("kind")).toString() == "point")
            pointId = at.data(rows->roleNames().key("rowId"));
        }
        r.showPopup(
            "pointTextDialog",
            [&] {
              QMetaObject::invokeMethod(
                  report, "openPointDialog", Q_ARG(QVariant, QStringLiteral("Punt bewerken")),
                  Q_ARG(QVariant, QStringLiteral("Lamp in de Serre knippert")),
                  Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, pointId));
            },
            QStringLiteral("dagverslag-point-dialog-light-wide.png"));
        r.showPopup(
            "assigneeDialog",
            [&] {
              QMetaObject::invokeMethod(report, "openAssigneeDialog", Q_ARG(QVariant, pointId));
            },
            QStringLiteral("dagverslag-assignee-dialog-light-wide.png"));
      }
    }
  }
}

// Dagverslag: the Logboek tab with the day's log (the point added above among its rows once the
// server logs report changes), then back to the report
void dagverslagLogboek(Review& r) {
  if (QQuickItem* report = r.driver.item("DagverslagPage");
      report && r.showPage(QStringLiteral("Dagverslag"))) {
    QObject* tabs = r.window.findChild<QObject*>(QStringLiteral("dagverslagTabs"));
    auto* model = report->property("report").value<QObject*>();
    if (!tabs || !model || !model->property("logOffered").toBool()) return;
    tabs->setProperty("currentIndex", 1);
    auto* rows = qobject_cast<QAbstractItemModel*>(model->property("logRows").value<QObject*>());
    if (rows) waitUntil([&] { return rows->rowCount() > 0; }, 3000);
    r.saveEveryLook(QStringLiteral("dagverslag-logboek"));
    tabs->setProperty("currentIndex", 0);
    r.driver.waitUntilQuiet();
  }
}

// Boekingen: the first booking's detail page, and its room dialog
void bookingDetail(Review& r) {
  if (QQuickItem* bookingsPage = r.driver.item("BookingsPage");
      bookingsPage && r.showPage(QStringLiteral("Boekingen"))) {
    auto* model = bookingsPage->property("model").value<QObject*>();
    auto* rows = model
                     ? qobject_cast<QAbstractItemModel*>(model->property("rows").value<QObject*>())
                     : nullptr;
    if (rows && rows->rowCount() > 0) {
      const qint64 bookingId =
          rows->index(0, 0).data(rows->roleNames().key("bookingId")).toLongLong();
      auto* detail = qobject_cast<dzr::bookings::BookingsPageModel*>(model)->openDetail(bookingId);
      if (detail) {
        QMetaObject::invokeMethod(bookingsPage, "detailRequested",
                                  Q_ARG(dzr::bookings::BookingDetailModel*, detail));
        if (waitUntil([&] { return r.driver.item("BookingDetailPage") != nullptr; }, 3000)) {
          r.saveEveryLook(QStringLiteral("booking-detail"));
          r.showPopup(
              "roomDialog",
              [&] { QMetaObject::invokeMethod(r.driver.item("changeRoomButton"), "clicked"); },
              QStringLiteral("booking-room-dialog-light-wide.png"));
          QMetaObject::invokeMethod(r.driver.shell(), "popPage");
        }
      }
    }
  }
}

// The barcode field's camera scanner sheet. The review machine has no camera, so the sheet
// shows its message where the camera's image would be.
void cameraScannerSheet(Review& r) {
  QQmlComponent component(&r.engine);
  component.setData(R"(
    import QtQuick
    import Dazururare
    Item {
      anchors.fill: parent
      CameraScannerSheet { objectName: "reviewScannerSheet" }
    })",
                    QUrl());
  std::unique_ptr<QObject> holder(component.beginCreate(r.engine.rootContext()));
  if (auto* holderItem = qobject_cast<QQuickItem*>(holder.get())) {
    holderItem->setParentItem(r.window.contentItem());
    component.completeCreate();
    QObject* sheet = holder->findChild<QObject*>(QStringLiteral("reviewScannerSheet"));
    QMetaObject::invokeMethod(sheet, "open");
    if (waitUntil([&] { return sheet->property("opened").toBool(); }, 3000)) {
      r.saveEveryLook(QStringLiteral("camera-scanner-sheet"));
    }
    QMetaObject::invokeMethod(sheet, "close");
    waitUntil([&] { return !sheet->property("visible").toBool(); }, 3000);
  } else {
    fail(QStringLiteral("the camera scanner sheet: ") + component.errorString());
  }
}

// Voorwerpen: the register's dialogs, the edit dialog's date picker and the history sheet
void voorwerpenDialogs(Review& r) {
  if (QQuickItem* voorwerpen = r.driver.item("VoorwerpenPage");
      voorwerpen && r.showPage(QStringLiteral("Voorwerpen"))) {
    auto* model = voorwerpen->property("model").value<QObject*>();
    auto* items =
        model ? qobject_cast<QAbstractItemModel*>(model->property("items").value<QObject*>())
              : nullptr;
    // The first item that can still be claimed, else the first one.
    QVariant itemId;
    for (int row = 0; items && row < items->rowCount(); ++row) {
      const QModelIndex at = items->index(row, 0);
      const QVariant id = at.data(items->roleNames().key("itemId"));
      if (!itemId.isValid()) itemId = id;
      if (at.data(items->roleNames().key("canClaim")).toBool()) {
        itemId = id;
        break;
      }
    }
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      const QString look = dzr::theme::themeModeName(themeMode);
      r.showPopup(
          "newItemDialog", [&] { QMetaObject::invokeMethod(voorwerpen, "registerItem"); },
          QStringLiteral("voorwerpen-new-item-%1-wide.png").arg(look));
      if (!itemId.isValid()) continue;
      r.showPopup(
          "claimDialog",
          [&] { QMetaObject::invokeMethod(voorwerpen, "claimItem", Q_ARG(QVariant, itemId)); },
          QStringLiteral("voorwerpen-claim-%1-wide.png").arg(look));
      r.showPopup(
          "pickupDialog",
          [&] { QMetaObject::invokeMethod(voorwerpen, "pickUpItem", Q_ARG(QVariant, itemId)); },
          QStringLiteral("voorwerpen-pickup-%1-wide.png").arg(look));
      r.showPopup(
          "historySheet",
          [&] {
            QMetaObject::invokeMethod(model, "showHistory", Q_ARG(qint64, itemId.toLongLong()));
          },
          QStringLiteral("voorwerpen-history-%1-wide.png").arg(look));
      // The edit dialog with its date, and the date picker over it.
      QMetaObject::invokeMethod(voorwerpen, "editItem", Q_ARG(QVariant, itemId));
      QObject* editDialog = r.window.findChild<QObject*>(QStringLiteral("newItemDialog"));
      if (editDialog && waitUntil([&] { return editDialog->property("opened").toBool(); }, 3000)) {
        r.driver.save(r.out.filePath(QStringLiteral("voorwerpen-edit-%1-wide.png").arg(look)));
        r.showPopup(
            "itemDatePicker",
            [&] {
              QMetaObject::invokeMethod(
                  r.window.findChild<QObject*>(QStringLiteral("itemDatePicker")), "open");
            },
            QStringLiteral("voorwerpen-date-picker-%1-wide.png").arg(look));
        QMetaObject::invokeMethod(editDialog, "close");
        waitUntil([&] { return !editDialog->property("visible").toBool(); }, 3000);
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    // Narrow: the register dialog and the history sheet.
    r.driver.resize(420, 800);
    r.showPopup(
        "newItemDialog", [&] { QMetaObject::invokeMethod(voorwerpen, "registerItem"); },
        QStringLiteral("voorwerpen-new-item-light-narrow.png"));
    if (itemId.isValid()) {
      r.showPopup(
          "historySheet",
          [&] {
            QMetaObject::invokeMethod(model, "showHistory", Q_ARG(qint64, itemId.toLongLong()));
          },
          QStringLiteral("voorwerpen-history-light-narrow.png"));
    }
    r.driver.resize(1280, 800);
  }
}

// Dozenagenda: the add dialog, the barcode look-up and a delivery's history sheet
void dozenagendaDialogs(Review& r) {
  if (QQuickItem* dozen = r.driver.item("DozenagendaPage");
      dozen && r.showPage(QStringLiteral("Dozenagenda"))) {
    auto* model = dozen->property("model").value<QObject*>();
    auto* entries =
        model ? qobject_cast<QAbstractItemModel*>(model->property("entries").value<QObject*>())
              : nullptr;
    const QVariant entryId = entries && entries->rowCount() > 0
                                 ? entries->index(0, 0).data(entries->roleNames().key("entryId"))
                                 : QVariant();
    const auto showOwnPopup = [&](const char* name, const std::function<void()>& open,
                                  const QString& file) {
      QObject* popup = openedPopup(dozen, name, open);
      if (!popup) return;
      r.driver.waitUntilQuiet();
      r.driver.save(r.out.filePath(file));
      QMetaObject::invokeMethod(popup, "close");
      waitUntil([&] { return !popup->property("visible").toBool(); }, 3000);
    };
    for (const int width : {1280, 420}) {
      r.driver.resize(width, 800);
      for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
        Theme::instance().setMode(themeMode);
        const QString look = QStringLiteral("%1-%2").arg(dzr::theme::themeModeName(themeMode),
                                                         width > 600 ? "wide" : "narrow");
        showOwnPopup(
            "addBoxDialog", [&] { QMetaObject::invokeMethod(dozen, "registerBox"); },
            QStringLiteral("dozenagenda-add-%1.png").arg(look));
        showOwnPopup(
            "barcodeLookupDialog", [&] { QMetaObject::invokeMethod(dozen, "lookUpBarcode"); },
            QStringLiteral("dozenagenda-lookup-%1.png").arg(look));
        if (!entryId.isValid()) continue;
        showOwnPopup(
            "boxHistorySheet",
            [&] {
              QMetaObject::invokeMethod(model, "showHistory", Q_ARG(qint64, entryId.toLongLong()));
            },
            QStringLiteral("dozenagenda-history-%1.png").arg(look));
      }
    }
    Theme::instance().setMode(ThemeMode::light);
    r.driver.resize(1280, 800);
  }
}

// Locatie, "Rollen & rechten" and "Gebruikers": both tabs and each of their dialogs, in
// every look. A role with rights, an invited user and a temporary assignment first, so that
// the cards have something to show (the demo data brings no roles of its own).
void rolesAndUsers(Review& r) {
  if (QQuickItem* locatie = r.driver.item("LocatiePage");
      locatie && r.showPage(QStringLiteral("Locatie"))) {
    auto* pageModel = locatie->property("model").value<QObject*>();
    QObject* tabs = r.window.findChild<QObject*>(QStringLiteral("locatieTabs"));
    waitUntil([&] { return pageModel && pageModel->property("locationId").isValid(); }, 10000);
    if (pageModel && tabs && pageModel->property("locationId").isValid()) {
      const qint64 locationId = pageModel->property("locationId").toLongLong();
      auto& client = dzr::app::AppGlobals::current().client();
      auto role = client.role.create("Receptie", dzr::RoleScope::location, locationId,
                                     {"receptie", "voorwerpen", "lunchdiner"});
      auto invited =
          client.appUser.invite("Chris van den Berg", "chris.vandenberg@example.com", locationId);
      waitUntil([&] { return role.isFinished() && invited.isFinished(); }, 10000);
      if (role.resultCount() > 0 && invited.resultCount() > 0) {
        auto given =
            client.userRoleAssignment.assign(*invited.result().id, *role.result().id, locationId,
                                             std::nullopt, dzr::makeDateTime(2027, 1, 31));
        waitUntil([&] { return given.isFinished(); }, 10000);
      }
      const auto showTab = [&](int index, const char* name) -> QQuickItem* {
        tabs->setProperty("currentIndex", index);
        QQuickItem* tab = nullptr;
        waitUntil([&] { return (tab = r.driver.item(name)) != nullptr; }, 3000);
        r.driver.waitUntilQuiet();
        return tab;
      };
      const auto firstId = [](QObject* tab, const char* list, const char* role) {
        auto* model = tab ? tab->property("model").value<QObject*>() : nullptr;
        auto* rows =
            model ? qobject_cast<QAbstractItemModel*>(model->property(list).value<QObject*>())
                  : nullptr;
        return rows && rows->rowCount() > 0 ? rows->index(0, 0).data(rows->roleNames().key(role))
                                            : QVariant();
      };
      // The dialog in every look, opened anew for each.
      const auto dialogEveryLook = [&](const char* tabName, const char* name,
                                       const std::function<void()>& open, const QString& file) {
        for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
          Theme::instance().setMode(themeMode);
          for (const int width : {1280, 420}) {
            r.driver.resize(width, 800);
            // Looked up in the shown tab: the tab left may not be gone yet.
            QQuickItem* tab = r.driver.item(tabName);
            QObject* popup = openedPopup(tab, name, open);
            if (!popup) return;
            r.driver.waitUntilQuiet();
            r.driver.save(r.out.filePath(QStringLiteral("%1-%2-%3.png")
                                             .arg(file, dzr::theme::themeModeName(themeMode),
                                                  width >= 900 ? "wide" : "narrow")));
            QMetaObject::invokeMethod(popup, "close");
            waitUntil([&] { return !popup->property("visible").toBool(); }, 3000);
          }
        }
        Theme::instance().setMode(ThemeMode::light);
        r.driver.resize(1280, 800);
      };

      if (QQuickItem* roles = showTab(3, "rolesTab")) {
        r.saveEveryLook(QStringLiteral("locatie-rollen"));
        const QVariant roleId = firstId(roles, "roles", "roleId");
        dialogEveryLook(
            "rolesTab", "newRoleDialog", [&] { QMetaObject::invokeMethod(roles, "addRole"); },
            QStringLiteral("locatie-rollen-nieuwe-rol"));
        dialogEveryLook(
            "rolesTab", "inviteUserDialog", [&] { QMetaObject::invokeMethod(roles, "inviteUser"); },
            QStringLiteral("locatie-rollen-nieuwe-gebruiker"));
        if (roleId.isValid()) {
          dialogEveryLook(
              "rolesTab", "permissionsDialog",
              [&] { QMetaObject::invokeMethod(roles, "editPermissions", Q_ARG(QVariant, roleId)); },
              QStringLiteral("locatie-rollen-rechten"));
          // The assignment dialog with a user chosen and "Tijdelijk" on.
          dialogEveryLook(
              "rolesTab", "assignDialog",
              [&] {
                QMetaObject::invokeMethod(roles, "assignUser", Q_ARG(QVariant, roleId));
                auto* dialog = roles->findChild<QObject*>(QStringLiteral("assignDialog"));
                if (auto* draft = dialog ? dialog->property("draft").value<QObject*>() : nullptr) {
                  draft->setProperty("chosenIndex", 0);
                  draft->setProperty("temporary", true);
                }
              },
              QStringLiteral("locatie-rollen-toewijzen"));
          if (invited.resultCount() > 0) {
            dialogEveryLook(
                "rolesTab", "userChecklistDialog",
                [&] {
                  QMetaObject::invokeMethod(roles, "openUserChecklist",
                                            Q_ARG(QVariant, qint64(*invited.result().id)));
                },
                QStringLiteral("locatie-rollen-zet-checklist"));
          }
        }
      }
      if (QQuickItem* users = showTab(4, "usersTab")) {
        r.saveEveryLook(QStringLiteral("locatie-gebruikers"));
        const QVariant userId = firstId(users, "users", "userId");
        if (userId.isValid()) {
          dialogEveryLook(
              "usersTab", "assignDialog",
              [&] {
                QMetaObject::invokeMethod(users, "assignRole", Q_ARG(QVariant, userId));
                auto* dialog = users->findChild<QObject*>(QStringLiteral("assignDialog"));
                if (auto* draft = dialog ? dialog->property("draft").value<QObject*>() : nullptr)
                  draft->setProperty("chosenIndex", 0);
              },
              QStringLiteral("locatie-gebruikers-rol-toewijzen"));
          dialogEveryLook(
              "usersTab", "deleteUserDialog",
              [&] { QMetaObject::invokeMethod(users, "deleteUser", Q_ARG(QVariant, userId)); },
              QStringLiteral("locatie-gebruikers-verwijderen"));
        }
      }
      tabs->setProperty("currentIndex", 0);
    }
  }
}

// Instellingen and the agreements, arrangements and quick-links tabs (helper "links")
void instellingenAndLocationTabs(Review& r) {
  auto& client = dzr::app::AppGlobals::current().client();
  const auto settle = [](const auto& futures) {
    waitUntil(
        [&] {
          return std::all_of(futures.begin(), futures.end(),
                             [](const auto& f) { return f.isFinished(); });
        },
        10000);
  };
  // Agreements for the first two organisations of the demo data.
  auto organizations = client.organization.list();
  settle(QList<QFuture<std::vector<dzr::Organization>>>{organizations});
  if (organizations.resultCount() > 0) {
    QList<QFuture<dzr::Organization>> notes;
    const auto list = organizations.result();
    const char* texts[] = {"2 flipovers met stiften, beamer met HDMI\nWater en glazen op tafel",
                           "Geluidsset met twee microfoons"};
    for (std::size_t at = 0; at < list.size() && at < 2; ++at) {
      notes.append(client.organization.setStandingMaterialsNote(*list[at].id, texts[at]));
    }
    settle(notes);
  }
  // Arrangement rules, when the demo data has none.
  auto rules = client.arrangementRule.list();
  settle(QList<QFuture<std::vector<dzr::ArrangementRule>>>{rules});
  if (rules.resultCount() > 0 && rules.result().empty()) {
    settle(QList<QFuture<dzr::ArrangementRule>>{
        client.arrangementRule.create("Koffie/thee met koek", dzr::ArrangementCategory::koeken),
        client.arrangementRule.create("Lunch buffet", dzr::ArrangementCategory::lunch),
        client.arrangementRule.create("Diner 3 gangen", dzr::ArrangementCategory::diner),
        client.arrangementRule.create("Borrelarrangement", dzr::ArrangementCategory::borrel)});
  }
  // Links of the location's first role, in two groups and without one.
  QObject* locatie = r.driver.item("LocatiePage");
  QObject* locatieModel = locatie ? locatie->property("model").value<QObject*>() : nullptr;
  const QVariant locationId = locatieModel ? locatieModel->property("locationId") : QVariant();
  if (locationId.isValid()) {
    auto roles = client.role.forLocation(locationId.toLongLong());
    settle(QList<QFuture<std::vector<dzr::Role>>>{roles});
    if (roles.resultCount() > 0 && !roles.result().empty()) {
      const std::int64_t roleId = *roles.result().front().id;
      settle(QList<QFuture<dzr::QuickLink>>{
          client.quickLink.create({roleId}, "Personeelsrooster", "https://rooster.example", "Orvo"),
          client.quickLink.create({roleId}, "Storingen melden", "https://orvo.example/storing",
                                  "Orvo"),
          client.quickLink.create({roleId}, "Kelmo portaal", "https://kelmo.example", "Kelmo"),
          client.quickLink.create({roleId}, "Weerbericht", "https://weer.example", std::nullopt)});
    }
  }

  // Instellingen, with the personal links the dashboard's block made.
  if (QQuickItem* instellingen = r.driver.item("InstellingenPage")) {
    QMetaObject::invokeMethod(&r.shellModel, "switchTab", Q_ARG(int, 10));
    if (QObject* mine = r.driver.objectOfClass("dzr::settings::MyQuickLinksModel"))
      QMetaObject::invokeMethod(mine, "reload");
    r.saveEveryLook(QStringLiteral("instellingen"));
    QMetaObject::invokeMethod(instellingen, "profilePhotoRequested");
    if (waitUntil([&] { return r.driver.item("ProfilePhotoPage") != nullptr; }, 3000)) {
      r.saveEveryLook(QStringLiteral("profile-photo"));
      QMetaObject::invokeMethod(r.driver.shell(), "popPage");
    }
    QObject* myTab = instellingen->findChild<QObject*>(QStringLiteral("myQuickLinks"));
    auto* mine = qobject_cast<dzr::settings::MyQuickLinksModel*>(
        r.driver.objectOfClass("dzr::settings::MyQuickLinksModel"));
    const auto showMyDialog = [&](bool editing, const QString& file) {
      if (!myTab || !mine) return;
      const auto& links = mine->links().records();
      QObject* draft =
          editing ? (links.empty() ? nullptr : mine->editLink(*links.front().id)) : mine->newLink();
      if (!draft) return;
      QMetaObject::invokeMethod(myTab, "openDraft", Q_ARG(QVariant, QVariant::fromValue(draft)));
      QObject* myDialog = myTab->findChild<QObject*>(QStringLiteral("quickLinkDialog"));
      if (!myDialog) return;
      if (!waitUntil([&] { return myDialog->property("opened").toBool(); }, 3000)) return;
      r.driver.save(r.out.filePath(file));
      QMetaObject::invokeMethod(myDialog, "close");
      waitUntil([&] { return !myDialog->property("visible").toBool(); }, 3000);
    };
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      const QString look = dzr::theme::themeModeName(themeMode);
      showMyDialog(false, QStringLiteral("my-link-new-%1-wide.png").arg(look));
      showMyDialog(true, QStringLiteral("my-link-group-%1-wide.png").arg(look));
    }
    Theme::instance().setMode(ThemeMode::light);
    r.driver.resize(420, 800);
    showMyDialog(false, QStringLiteral("my-link-new-light-narrow.png"));
    r.driver.resize(1280, 800);
  }

  // The location settings' tabs, each in every look, and their dialogs.
  QQuickItem* tabs = r.driver.item("locatieTabs");
  if (locatie && tabs && r.showPage(QStringLiteral("Locatie"))) {
    const auto showTab = [&](int index) {
      tabs->setProperty("currentIndex", index);
      r.driver.waitUntilQuiet();
      return r.driver.item("locatieTab")
                 ? r.driver.item("locatieTab")->property("item").value<QQuickItem*>()
                 : nullptr;
    };
    const auto eachDialogLook = [&](const char* name, const std::function<void()>& open,
                                    const std::function<void()>& prepare, const QString& file) {
      QObject* shown = r.driver.item("locatieTab");
      for (const int width : {1280, 420}) {
        r.driver.resize(width, 800);
        for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
          if (width < 900 && themeMode == ThemeMode::dark) continue;
          Theme::instance().setMode(themeMode);
          if (!shown) return;
          QObject* popup = openedPopup(shown, name, open);
          if (!popup) continue;
          if (prepare) prepare();
          r.driver.save(r.out.filePath(file.arg(QStringLiteral("%1-%2").arg(
              dzr::theme::themeModeName(themeMode), width >= 900 ? "wide" : "narrow"))));
          QMetaObject::invokeMethod(popup, "close");
          waitUntil([&] { return !popup->property("visible").toBool(); }, 3000);
        }
      }
      Theme::instance().setMode(ThemeMode::light);
      r.driver.resize(1280, 800);
    };
    const auto click = [&](const char* name) {
      return [&r, name] { QMetaObject::invokeMethod(r.driver.item(name), "clicked"); };
    };

    if (showTab(1)) {
      r.saveEveryLook(QStringLiteral("locatie-afspraken"));
      eachDialogLook("newAgreementDialog", click("newAgreementButton"), {},
                     QStringLiteral("agreement-search-%1.png"));
      eachDialogLook(
          "newAgreementDialog", click("newAgreementButton"),
          [&] {
            QObject* dialog = r.driver.item("locatieTab")
                                  ->findChild<QObject*>(QStringLiteral("newAgreementDialog"));
            if (auto* draft = dialog->property("draft").value<QObject*>()) {
              draft->setProperty("search", QStringLiteral("demo"));
              pause(200);
            }
          },
          QStringLiteral("agreement-results-%1.png"));
      eachDialogLook(
          "newAgreementDialog", click("newAgreementButton"),
          [&] {
            QObject* dialog = r.driver.item("locatieTab")
                                  ->findChild<QObject*>(QStringLiteral("newAgreementDialog"));
            if (auto* draft = dialog->property("draft").value<QObject*>()) {
              QMetaObject::invokeMethod(draft, "chooseNew");
              draft->setProperty("debtorNumber", QStringLiteral("40123"));
              draft->setProperty("name", QStringLiteral("Stichting Voorbeeld"));
              draft->setProperty("note", QStringLiteral("Flipover en beamer"));
            }
          },
          QStringLiteral("agreement-new-organisation-%1.png"));
    }
    if (showTab(2)) {
      r.saveEveryLook(QStringLiteral("locatie-arrangementen"));
      eachDialogLook("newRuleDialog", click("newRuleButton"), {},
                     QStringLiteral("arrangement-new-%1.png"));
    }
    if (showTab(5)) {
      r.saveEveryLook(QStringLiteral("locatie-snelle-links"));
      eachDialogLook("quickLinkDialog", click("addLinkButton"), {},
                     QStringLiteral("quick-link-new-%1.png"));
      QObject* tabModel = r.driver.objectOfClass("dzr::settings::QuickLinksTabModel");
      const QVariantList groups = tabModel ? tabModel->property("groups").toList() : QVariantList();
      if (!groups.isEmpty()) {
        const qint64 linkId = groups.front()
                                  .toMap()[QStringLiteral("links")]
                                  .toList()
                                  .front()
                                  .toMap()[QStringLiteral("linkId")]
                                  .toLongLong();
        eachDialogLook(
            "quickLinkDialog",
            [&] { QMetaObject::invokeMethod(tabModel, "editLink", Q_ARG(qint64, linkId)); }, {},
            QStringLiteral("quick-link-edit-%1.png"));
      }
    }
    tabs->setProperty("currentIndex", 0);
  }
}

// Locatie: the "Locaties" tab with an archived location, its text input dialog, and the
// "Dagverslag-secties" tab with a section's fixed items and the form of a new item
void locatieLocationsAndSections(Review& r) {
  if (QQuickItem* locatie = r.driver.item("LocatiePage");
      locatie && r.showPage(QStringLiteral("Locatie"))) {
    auto& server = dzr::app::AppGlobals::current().client();
    // An archived location for the "Gearchiveerd" heading; a section with two items at the
    // page's location when the demo data has none.
    {
      auto made = server.location.create("Amersfoort (oud)");
      waitUntil([&] { return made.isFinished(); }, 10000);
      if (made.isFinished() && made.resultCount() > 0) {
        auto archived = server.location.setActive(*made.result().id, false);
        waitUntil([&] { return archived.isFinished(); }, 10000);
      }
    }
    auto* pageModel = locatie->property("model").value<QObject*>();
    const qint64 locationId = pageModel ? pageModel->property("locationId").toLongLong() : 0;
    if (locationId > 0) {
      auto sections = server.reportSectionDefinition.forLocation(locationId);
      waitUntil([&] { return sections.isFinished(); }, 10000);
      if (sections.isFinished() && sections.resultCount() > 0 && sections.result().empty()) {
        for (const char* title : {"Opening", "Keuken", "Afsluiting"}) {
          auto section = server.reportSectionDefinition.create(locationId, title);
          waitUntil([&] { return section.isFinished(); }, 10000);
        }
      }
      sections = server.reportSectionDefinition.forLocation(locationId);
      waitUntil([&] { return sections.isFinished(); }, 10000);
      if (sections.isFinished() && sections.resultCount() > 0 && !sections.result().empty()) {
        const std::int64_t first = *sections.result().front().id;
        auto items = server.reportSectionItemDefinition.forSection(first);
        waitUntil([&] { return items.isFinished(); }, 10000);
        if (items.isFinished() && items.resultCount() > 0 && items.result().empty()) {
          auto a = server.reportSectionItemDefinition.create(first, "Alarm uitgezet",
                                                             dzr::ReportSectionItemKind::checkbox);
          waitUntil([&] { return a.isFinished(); }, 10000);
          auto b = server.reportSectionItemDefinition.create(first, "Bijzonderheden",
                                                             dzr::ReportSectionItemKind::textField);
          waitUntil([&] { return b.isFinished(); }, 10000);
        }
      }
    }
    QQuickItem* tabs = r.driver.item("locatieTabs");
    const auto shownTab = [&]() -> QObject* {
      QQuickItem* loader = r.driver.item("locatieTab");
      return loader ? loader->property("item").value<QObject*>() : nullptr;
    };
    // A popup of the shown tab in each look.
    const auto popupInEveryLook = [&](const char* name, const std::function<void()>& open,
                                      const QString& file) {
      QObject* popup = openedPopup(&r.window, name, open);
      if (!popup) return;
      r.saveEveryLook(file);
      QMetaObject::invokeMethod(popup, "close");
      waitUntil([&] { return !popup->property("visible").toBool(); }, 3000);
    };
    if (tabs) {
      tabs->setProperty("currentIndex", 0);
      // The tab loaded before the archived location was made.
      if (QObject* tab = shownTab()) {
        if (auto* model = tab->property("model").value<QObject*>())
          QMetaObject::invokeMethod(model, "reload");
      }
      r.driver.waitUntilQuiet();
      r.saveEveryLook(QStringLiteral("locatie-locaties"));
      popupInEveryLook(
          "textInputDialog",
          [&] { QMetaObject::invokeMethod(r.driver.item("addLocationButton"), "clicked"); },
          QStringLiteral("locatie-nieuwe-locatie"));

      tabs->setProperty("currentIndex", 6);
      r.driver.waitUntilQuiet();
      r.saveEveryLook(QStringLiteral("locatie-dagverslag-secties"));
      QObject* tab = shownTab();
      auto* model = tab ? tab->property("model").value<QObject*>() : nullptr;
      auto* rows =
          model ? qobject_cast<QAbstractItemModel*>(model->property("sections").value<QObject*>())
                : nullptr;
      if (rows && rows->rowCount() > 0) {
        const QVariant sectionId = rows->index(0, 0).data(rows->roleNames().key("sectionId"));
        popupInEveryLook(
            "sectionItemsDialog",
            [&] { QMetaObject::invokeMethod(tab, "openItems", Q_ARG(QVariant, sectionId)); },
            QStringLiteral("locatie-vaste-onderdelen"));
        // Made anew at each open: the one shown before goes once this one is made.
        QObject* items = openedPopup(&r.window, "sectionItemsDialog", [&] {
          QMetaObject::invokeMethod(tab, "openItems", Q_ARG(QVariant, sectionId));
        });
        if (items) {
          r.driver.waitUntilQuiet();
          popupInEveryLook(
              "sectionItemForm",
              [&] { QMetaObject::invokeMethod(r.driver.item("addSectionItemButton"), "clicked"); },
              QStringLiteral("locatie-onderdeel-toevoegen"));
          QMetaObject::invokeMethod(items, "close");
          waitUntil([&] { return !items->property("visible").toBool(); }, 3000);
        }
      }
      tabs->setProperty("currentIndex", 0);
    }
  }
}

// The update dialog, offered by the shell: as offered, then failed
void updateDialog(Review& r) {
  if (QObject* shell = r.driver.shell()) {
    QObject* opener = shell->findChild<QObject*>(QStringLiteral("updateOpener"));
    // Nobody listens at the installer's address: pressing "Nu bijwerken" fails at once.
    auto* model = new dzr::update::UpdateDialogModel(
        {QStringLiteral("0.2.0"),
         QStringLiteral("Dozenagenda: zoeken op barcode gaat sneller.\nReceptie: de sleutels van "
                        "een boeking in één oogopslag."),
         QStringLiteral("http://127.0.0.1:9/dazuRurare-Setup-0.2.0.exe")},
        dzr::app::AppGlobals::current().updates());
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    if (opener) {
      QMetaObject::invokeMethod(opener, "open",
                                Q_ARG(QVariant, QVariant::fromValue<QObject*>(model)));
      QObject* dialog = shell->findChild<QObject*>(QStringLiteral("updateDialog"));
      if (dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 3000)) {
        r.saveEveryLook(QStringLiteral("update"));
        model->install();
        waitUntil([&] { return !model->errorText().isEmpty(); }, 10000);
        r.saveEveryLook(QStringLiteral("update-mislukt"));
        QMetaObject::invokeMethod(dialog, "close");
      }
    }
  }
}
/// The screens, in the order they are taken: a later one may count on what an earlier one made
/// (Instellingen shows the personal links the dashboard's made).
// The offline banner on Dagverslag (its report fields read-only, the line saying why) and on
// Voorwerpen (registering waits), light and dark, wide and narrow: the relay cuts the server
// off, each page tries again and shows its last load; then the server is back and the pages live.
void offlineBanner(Review& r) {
  if (!r.relay) return;
  r.relay->cut();
  for (const auto& [label, type, name] :
       {std::tuple{"Dagverslag", "DagverslagPage", "offline-dagverslag"},
        std::tuple{"Voorwerpen", "VoorwerpenPage", "offline-voorwerpen"}}) {
    QQuickItem* page = r.driver.item(type);
    if (!page || !r.showPage(QString::fromLatin1(label))) continue;
    QObject* model = page->property("model").value<QObject*>();
    if (!model) model = page->property("report").value<QObject*>();
    if (!model) continue;
    QMetaObject::invokeMethod(model, "reload");
    if (waitUntil([&] { return model->property("offline").toBool(); }, 10000)) {
      r.saveEveryLook(QString::fromLatin1(name));
    }
  }
  r.relay->restore();
  waitUntil([] { return !dzr::app::AppGlobals::current().offline(); }, 40000);
  r.driver.waitUntilQuiet();
}

using Screen = void (*)(Review&);
constexpr Screen kScreens[] = {
    shellPopups,
    dashboardQuickLinks,
    importPage,
    receptieMealTimes,
    notSentSheet,
    maaltijdWeek,
    zalenAlles,
    zalenLate,
    zalenCijfers,
    dagverslagOpenTasks,
    planningDayPicker,
    dagverslagPoint,
    dagverslagLogboek,
    bookingDetail,
    cameraScannerSheet,
    voorwerpenDialogs,
    dozenagendaDialogs,
    rolesAndUsers,
    instellingenAndLocationTabs,
    locatieLocationsAndSections,
    updateDialog,
    offlineBanner,
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  const double startedBeforeMain = msSinceProcessStart();

  QApplication application(argc, argv);
  dzr::app::setApplicationIdentity();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Our own settings, so that a run starts in the system theme and changes no user's settings.
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Screenshots and start-up figures of dazuRurare"));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("shots or bench"));
  const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("Server URL"),
                                        QStringLiteral("url"),
                                        QString::fromUtf8(dzr::app::buildSettings::serverUrl));
  const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNGs"),
                                     QStringLiteral("dir"), QStringLiteral("var/screenshots"));
  const QCommandLineOption accountOption(QStringLiteral("account"),
                                         QStringLiteral("Account at the identity provider"),
                                         QStringLiteral("name"), QStringLiteral("anna"));
  const QCommandLineOption weekOption(QStringLiteral("week"),
                                      QStringLiteral("Pictures of a real-sized week only"));
  parser.addOptions({serverOption, outOption, accountOption, weekOption});
  parser.process(application);
  const QString mode = parser.positionalArguments().value(0);
  if (mode != QLatin1String("shots") && mode != QLatin1String("bench")) parser.showHelp(2);
  const bool shots = mode == QLatin1String("shots");
  const bool week = parser.isSet(weekOption);
  const QString suffix = week ? QStringLiteral("-week") : QString();
  const QDir out(parser.value(outOption));
  if (shots && !QDir().mkpath(out.path())) fail(QStringLiteral("cannot create ") + out.path());

  // The provider sends the browser back to one fixed port: one user of it at a time.
  QLockFile redirectPort(QDir::tempPath() + QStringLiteral("/dazururare-redirect-51239.lock"));
  if (!redirectPort.tryLock(120'000)) fail(QStringLiteral("the sign-in port 51239 stays in use"));

  dzr::app::AppGlobals globals;
  // The pictures reach the server through the relay (bench measures the direct way).
  std::unique_ptr<Relay> relay;
  if (shots) relay = std::make_unique<Relay>(QUrl(parser.value(serverOption)));
  auto client =
      std::make_unique<dzr::client::Client>(relay ? relay->url() : QUrl(parser.value(serverOption)),
                                            std::make_shared<dzr::auth::ZitadelAuthKeyProvider>());
  client->attachConnectivityMonitor(std::make_unique<dzr::client::ConnectivityMonitor>());
  globals.setClient(std::move(client));
  Theme::instance().loadMode();
  if (shots) Theme::instance().setMode(ThemeMode::light);

  double browserReturned = -1;
  dzr::auth::test::ScriptedBrowser browser;
  browser.onReturnToApplication = [&] { browserReturned = clock.nsecsElapsed() / 1e6; };
  browser.onOpen = [&, account = parser.value(accountOption)](const QUrl& url) {
    const auto last = browser.signInAtLocalProvider(url, account);
    if (browserReturned < 0) {
      fail(QStringLiteral("sign-in: the identity provider answered %1 at %2")
               .arg(last.status)
               .arg(url.toString(QUrl::RemoveQuery)));
    }
  };

  QQmlApplicationEngine engine;
  dzr::app::setUpEngine(engine);
  const double engineSetUp = clock.nsecsElapsed() / 1e6;  // fonts loaded
  engine.load(QUrl(QStringLiteral("qrc:/Dazururare/Main.qml")));
  const double windowLoaded = clock.nsecsElapsed() / 1e6;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!window) fail(QStringLiteral("Main.qml did not give a window"));
  Driver driver(*window, clock);

  // --- The login card
  if (!waitUntil([&] { return driver.loginCardShown(); }, 15000)) {
    fail(QStringLiteral("no login card (is a sign-in stored already?)"));
  }
  const double loginCardShown = clock.nsecsElapsed() / 1e6;
  const double loginCardFrame = driver.frameAfter(loginCardShown);
  if (shots && !week) {
    for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
      Theme::instance().setMode(themeMode);
      const QString name = dzr::theme::themeModeName(themeMode);
      driver.resize(1280, 800);
      driver.save(out.filePath(QStringLiteral("login-%1-wide.png").arg(name)));
      driver.resize(420, 800);
      driver.save(out.filePath(QStringLiteral("login-%1-narrow.png").arg(name)));
    }
    Theme::instance().setMode(ThemeMode::light);
    driver.resize(1280, 800);
  }

  // --- Sign-in by script, to the shell with every page's first data
  auto* gate = window->findChild<dzr::auth::AuthGateModel*>();
  if (!gate) fail(QStringLiteral("no auth gate in the window"));
  gate->login();
  if (!waitUntil([&] { return driver.shell() != nullptr || gate->hasError(); }, 60000) ||
      gate->hasError()) {
    fail(QStringLiteral("sign-in did not reach the shell: ") + gate->errorText());
  }
  const double shellQuiet = driver.waitUntilQuiet();
  const double shellFrame = driver.frameAfter(shellQuiet);

  if (!shots) {
    std::printf("first frame of the login card: %.0f ms after start\n",
                startedBeforeMain + loginCardFrame);
    std::printf(
        "  before main(): %.0f ms; fonts loaded: %.0f ms; Main.qml loaded: %.0f ms;"
        " first frame: %.0f ms; login card shown (stored sign-in checked): %.0f ms\n",
        startedBeforeMain, startedBeforeMain + engineSetUp, startedBeforeMain + windowLoaded,
        startedBeforeMain + driver.frameAfter(0), startedBeforeMain + loginCardShown);
    std::printf("sign-in to the shell with its pages' first data: %.0f ms\n",
                shellFrame - browserReturned);
    std::printf(
        "peak memory, signed in: %.1f MiB (heap in use %.1f MiB, mapped from files %.1f MiB)\n",
        peakMemoryMiB(), heapInUseMiB(), fileBackedMiB());
    // Every other page the user is offered, chosen for the first time: to its first data.
    if (QObject* shellModel = driver.objectOfClass("dzr::shell::AppShellModel")) {
      std::printf("first data after a page is first chosen:\n");
      const QVariantList pages = shellModel->property("pages").toList();
      for (qsizetype index = 1; index < pages.size(); ++index) {
        const double chosen = clock.nsecsElapsed() / 1e6;
        QMetaObject::invokeMethod(shellModel, "switchTab", Q_ARG(int, int(index)));
        if (shellModel->property("index").toInt() != index) continue;  // not offered
        const double frame = driver.frameAfter(driver.waitUntilQuiet());
        std::printf("  %s: %.0f ms (peak memory then %.1f MiB, heap in use %.1f MiB)\n",
                    qPrintable(pages[index].toMap().value(QStringLiteral("label")).toString()),
                    frame - chosen, peakMemoryMiB(), heapInUseMiB());
      }
      std::printf("peak memory, signed in, after visiting every page: %.1f MiB\n", peakMemoryMiB());
    }
    return 0;
  }

  // --- Every page of the shell, light and dark, wide and narrow
  QObject* shellModel = driver.objectOfClass("dzr::shell::AppShellModel");
  if (!shellModel) {
    // A shell without pages of its own: one picture of it.
    driver.save(out.filePath(QStringLiteral("shell-wide.png")));
    return 0;
  }
  const QVariantList pages = shellModel->property("pages").toList();
  for (const ThemeMode themeMode : {ThemeMode::light, ThemeMode::dark}) {
    Theme::instance().setMode(themeMode);
    for (const int width : {1280, 420}) {
      driver.resize(width, 800);
      for (qsizetype index = 0; index < pages.size(); ++index) {
        QMetaObject::invokeMethod(shellModel, "switchTab", Q_ARG(int, int(index)));
        if (shellModel->property("index").toInt() != index) continue;  // not offered to this user
        driver.waitUntilQuiet();
        const QString label = pages[index].toMap().value(QStringLiteral("label")).toString();
        driver.save(out.filePath(QStringLiteral("page-%1-%2-%3-%4%5.png")
                                     .arg(index, 2, 10, QLatin1Char('0'))
                                     .arg(slug(label), dzr::theme::themeModeName(themeMode),
                                          width >= 900 ? "wide" : "narrow", suffix)));
      }
    }
  }
  Theme::instance().setMode(ThemeMode::light);
  if (week) return weekPictures(driver, *window, *shellModel, pages, out);
  Review review{driver, *window, engine, *shellModel, pages, out, relay.get()};
  for (const Screen screen : kScreens) screen(review);
  return finished();
}
