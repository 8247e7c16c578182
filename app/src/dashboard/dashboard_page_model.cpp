/*
 * Loads the dashboard's sources together and derives the key figures, import line and action
 * points from them. fetch starts the reads, whose store steps fill inputs_, latestRun_ and
 * quickLinks_; the combined commit then announces the quick links and calls rebuild. rebuild makes
 * no calls itself, so it also serves the minute clock and clearData. It compares its results with
 * those shown and leaves unchanged ones alone.
 */
#include "dashboard/dashboard_page_model.hpp"

#include <algorithm>
#include <exception>
#include <iterator>

#include "common/import_changes.hpp"
#include "common/local_date.hpp"
#include "common/url_opener.hpp"

namespace dzr::dashboard {
namespace {

using Commit = app::PageViewModel::Commit;

/// A guarded source: its answer, or the way it could not be read; never a failed load.
template <class T>
QFuture<SourceRead<T>> guardedRead(QFuture<std::vector<T>> call) {
  // The continuation takes the future, not its value, so that it also runs after a failed call:
  // result() then throws inside the try. With a plain value parameter the continuation would be
  // skipped and the failure passed on.
  return call.then([](QFuture<std::vector<T>> done) {
    try {
      return SourceRead<T>{.outcome = ReadOutcome::answered, .items = done.result()};
    } catch (...) {
      // The items stay empty here, so a store step can read them without checking the outcome
      // first.
      return SourceRead<T>{.outcome = readOutcomeOf(std::current_exception())};
    }
  });
}

std::vector<BoxAgendaEntry> entriesOf(std::vector<BoxAgendaEntryOverview> overviews) {
  std::vector<BoxAgendaEntry> entries;
  entries.reserve(overviews.size());
  // The overviews are this function's own copy, so each entry can be moved out of its wrapper;
  // that is why the lambda takes a non-const reference.
  std::ranges::transform(
      overviews, std::back_inserter(entries),
      [](BoxAgendaEntryOverview& overview) { return std::move(overview.entry); });
  return entries;
}

}  // namespace

// An action point that leads to no page gives -1 for "page".
DashboardPageModel::DashboardPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("het dashboard"), parent),
      actionPoints_({{"text", [](const ActionPoint& point) { return point.text; }},
                     {"ok", [](const ActionPoint& point) { return point.ok; }},
                     {"page", [](const ActionPoint& point) { return point.page.value_or(-1); }}},
                    [](const ActionPoint&) { return std::nullopt; }) {
  // The action points depend on the time of day, so they are worked out again each minute, even
  // when nothing was loaded.
  connect(&clock_, &app::MinuteClock::minuteBegan, this, &DashboardPageModel::rebuild);
  keepOffline(QStringLiteral("dashboard"));
  rebuild();
}

QFuture<Commit> DashboardPageModel::fetch(const Location& location) {
  // The location must have an id, as it is dereferenced unchecked. The call lambdas below capture
  // id and today by reference, so they may run only before fetch returns; the store lambdas run
  // later and capture just this.
  const std::int64_t id = *location.id;
  // Read once, so that all requests ask for the same day even when midnight passes between them.
  const DateTime today = app::localDayAsUtc(clock_.now());
  // Handed to the sources whose store step takes a SourceRead. The open points and the quick links
  // go without it and store plain values.
  const auto guarded = [](auto call) { return guardedRead(std::move(call)); };
  auto& c = client();
  QFuture<Commit> all = commitAll({
      cached(
          "bookings", [&] { return c.booking.forLocationAndDay(id, today); },
          [this](SourceRead<BookingOverview> read) { inputs_.bookings = std::move(read); },
          guarded),
      cached(
          "boxes", [&] { return c.boxAgenda.forLocation(id).then(entriesOf); },
          [this](SourceRead<BoxAgendaEntry> read) { inputs_.boxes = std::move(read); }, guarded),
      cached(
          "openPoints", [&] { return c.dailyReport.openItemsFromPreviousReport(id, today); },
          [this](std::int64_t count) { inputs_.openPoints = count; }),
      cached(
          "quickLinks", [&] { return c.quickLink.forCurrentUser(id); },
          [this](std::vector<QuickLink> links) { quickLinks_ = std::move(links); }),
      cached(
          "lostFound", [&] { return c.lostFound.forLocation(id, false); },
          [this](SourceRead<LostFoundItem> read) { inputs_.lostFound = std::move(read); }, guarded),
      // The import lines are extras: a refusal or failure leaves them out, not the page.
      cached(
          "importRuns",
          [&] {
            // On the 20th this asks for the 13th up to the 21st.
            return c.import_.runs(id, today - std::chrono::days{7}, today + std::chrono::days{1});
          },
          [this](SourceRead<ImportRun> read) {
            // Cleared first, so that an empty answer or a failed read removes the import line of
            // an earlier load. Otherwise the first run in the answer is the one shown, which makes
            // the order of the answer matter.
            latestRun_.reset();
            if (!read.items.empty()) latestRun_ = read.items.front();
          },
          guarded),
      cached(
          "importChanges", [&] { return c.changeLog.importChangesForLocationAndDay(id, today); },
          [this](SourceRead<ChangeLogEntry> read) {
            // Only the number of unseen changes is kept. A failed read has no items, so it is
            // counted as an empty list.
            inputs_.unseenImportChanges = static_cast<std::int64_t>(
                app::unseenFor(app::ImportScreen::Planning, read.items).size());
          },
          guarded),
  });
  // The commit runs once the location of the same step is stored: the figures need it.
  return all.then([this](Commit commit) -> Commit {
    return [this, commit = std::move(commit)] {
      // The stores must run before the signal and the rebuild, which would otherwise show the
      // previous data.
      commit();
      Q_EMIT quickLinksChanged();
      rebuild();
    };
  });
}

void DashboardPageModel::clearData() {
  inputs_ = {};
  latestRun_.reset();
  quickLinks_.clear();
  Q_EMIT quickLinksChanged();
  // Needed after the reset, as the figures, import text and action points are held separately from
  // the inputs and would stay on screen.
  rebuild();
}

void DashboardPageModel::rebuild() {
  const auto figures = dashboard::keyFigures(inputs_.bookings, location());
  const QString importText = latestRun_ ? importRunLine(*latestRun_) : QString();
  // The import text shares the figures' signal, so a change in either one announces both.
  if (figures != figures_ || importText != latestImportText_) {
    figures_ = figures;
    latestImportText_ = importText;
    Q_EMIT figuresChanged();
  }
  // Set on every rebuild, before the action points are derived: no read stores it, and clearData
  // wipes it along with the other inputs.
  inputs_.location = location();
  auto points = dashboard::actionPoints(inputs_, clock_.now());
  // Unchanged lines stay as they are, with the keyboard focus on them.
  if (points != actionPoints_.records()) actionPoints_.reset(std::move(points));
}

// Builds a new list on each call. A group without a label gets an empty text, so the view finds
// the same keys in every group.
QVariantList DashboardPageModel::quickLinkGroupsValue() const {
  QVariantList groups;
  for (const QuickLinkGroup& group : quickLinkGroups(quickLinks_)) {
    QVariantList links;
    for (const QuickLink& link : group.links) {
      links.append(QVariantMap{{QStringLiteral("label"), QString::fromStdString(link.label)},
                               {QStringLiteral("url"), QString::fromStdString(link.url)}});
    }
    groups.append(QVariantMap{
        {QStringLiteral("label"), QString::fromStdString(group.label.value_or(std::string()))},
        {QStringLiteral("links"), links}});
  }
  return groups;
}

bool DashboardPageModel::openQuickLink(const QString& url) const {
  // The address is opened only in the form quickLinkTarget returns; when it returns nothing, the
  // opener is not called and the result is false.
  const auto target = quickLinkTarget(url.toStdString());
  return target && app::UrlOpener::openLink(*target);
}

}  // namespace dzr::dashboard
