// Frame times of the Receptie page while a silent reload of 300 bookings comes in: the page is
// shown against the server stand-in of the tests with 300 bookings, an animation on the UI thread
// keeps the window drawing every frame, and each change event reloads the page silently with the
// statuses changed. Prints the longest gap between two frames of the UI thread around each reload,
// and the longest in the quiet moment before, for comparison. A measuring program, not a test.
//
//   xvfb-run -a build/release/app/receptie_frames [reloads]

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "app/app_engine.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"

Q_IMPORT_QML_PLUGIN(DazururarePlugin)

namespace {

using namespace dzr;

std::vector<BookingOverview> busyDay(int round) {
  const DateTime day = app::todayAsUtc();
  std::vector<BookingOverview> out;
  for (int i = 0; i < 300; ++i) {
    BookingOverview b;
    b.booking.id = i + 1;
    b.booking.mNumber = "M-" + std::to_string(24000 + i);
    b.booking.monitorText = "Bijeenkomst " + std::to_string(i);
    b.booking.zaal = "Zaal " + std::to_string(i % 40);
    b.booking.startTime = day + std::chrono::minutes{7 * 60 + (i * 7) % 660};
    b.booking.endTime = b.booking.startTime + std::chrono::hours{3};
    b.organization = Organization{.id = i, .name = "Organisatie " + std::to_string(i)};
    b.receptionStatus.bookingId = i + 1;
    // Each reload hands out other keys, so rows change and move.
    b.receptionStatus.keyStatus = static_cast<KeyStatus>((i + round) % 2);
    b.receptionStatus.lunchTime = day + std::chrono::minutes{11 * 60 + 30 + 15 * (i % 10)};
    b.receptionStatus.lunchStatus = MealStatus::upcoming;
    out.push_back(std::move(b));
  }
  return out;
}

void runFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int reloads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  app::test::ServerPeer peer;
  peer.locations({{1, QStringLiteral("Zeist")}});
  peer.emptyDay();
  peer.answer("/booking/forLocationAndDay", busyDay(0));
  app::AppGlobals globals;
  globals.setClient(std::make_unique<client::Client>(peer.url()));
  globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});

  QQmlEngine engine;
  app::setUpEngine(engine);
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window {
      width: 1280
      height: 800
      visible: true
      ReceptiePage { anchors.fill: parent }
      // Animated on the UI thread, so that it asks for a frame at every tick.
      Rectangle {
        width: 8; height: 8; color: "red"
        NumberAnimation on x { from: 0; to: 400; duration: 2000; loops: Animation.Infinite }
      }
    })",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  auto* window = qobject_cast<QQuickWindow*>(root.get());
  if (!window) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  auto* model = root->findChild<receptie::ReceptiePageModel*>();
  model->setOnlyOpen(false);

  QElapsedTimer clock;
  clock.start();
  std::vector<double> frames;
  QObject::connect(window, &QQuickWindow::afterAnimating, window,
                   [&] { frames.push_back(clock.nsecsElapsed() / 1e6); });
  const auto worstGap = [&](double from, double to) {
    double worst = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
      if (frames[i] >= from && frames[i - 1] <= to)
        worst = std::max(worst, frames[i] - frames[i - 1]);
    }
    return worst;
  };

  runFor(3000);  // first load, stream open
  if (model->bookings().count() != 300 || peer.watchedLocations().empty()) {
    std::fprintf(stderr, "the page did not load its 300 bookings\n");
    return 1;
  }
  int stores = 0;
  QObject::connect(model, &location::LocationBoundModel::loaded, [&] { ++stores; });
  double worstQuiet = 0;
  double worstReload = 0;
  for (int round = 1; round <= reloads; ++round) {
    const double quietFrom = clock.nsecsElapsed() / 1e6;
    runFor(500);
    worstQuiet = std::max(worstQuiet, worstGap(quietFrom, clock.nsecsElapsed() / 1e6));
    peer.answer("/booking/forLocationAndDay", busyDay(round));
    const double from = clock.nsecsElapsed() / 1e6;
    peer.pushChange(1);
    const int before = stores;
    while (stores == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    runFor(300);
    const double gap = worstGap(from, clock.nsecsElapsed() / 1e6);
    worstReload = std::max(worstReload, gap);
    std::printf("reload %d: longest frame %.1f ms\n", round, gap);
  }
  std::printf("worst frame while a reload of 300 bookings came in: %.1f ms (quiet: %.1f ms)\n",
              worstReload, worstQuiet);
  return 0;
}
