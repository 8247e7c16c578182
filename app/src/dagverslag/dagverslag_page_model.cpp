/*
 * Loads one location's report for the chosen day, turns it into rows for QML and sends the user's
 * edits to the server. fetch() fills overview_, users_ and the log, and rebuild() derives the
 * report rows from the first two. Most actions change nothing locally: act() puts the server's
 * answer into overview_ and then rebuilds. Typed item text takes its own path through the
 * process-wide save queue, so it can outlive the page. The log keeps its loaded entries in log_,
 * filters them locally into logRows_, and uses logGeneration_ to drop older pages that arrive
 * after a switch.
 */
#include "dagverslag/dagverslag_page_model.hpp"

#include <QPointer>
#include <QPromise>

#include "app/app_globals.hpp"
#include "common/entered_text.hpp"
#include "common/notifier.hpp"

namespace dzr::dagverslag {

namespace {

constexpr app::DayReach kPickerReach{365, 0};

QString kindName(ReportRow::Kind kind) {
  switch (kind) {
    case ReportRow::Kind::Section:
      return QStringLiteral("section");
    case ReportRow::Kind::CheckItem:
      return QStringLiteral("checkItem");
    case ReportRow::Kind::TextItem:
      return QStringLiteral("textItem");
    case ReportRow::Kind::Point:
      return QStringLiteral("point");
    case ReportRow::Kind::AddPoint:
      return QStringLiteral("addPoint");
  }
  return {};
}

// Wraps a commit in a future that is already finished, so a branch with nothing to fetch can stand
// beside real calls in commitAll().
QFuture<app::PageViewModel::Commit> committing(app::PageViewModel::Commit commit) {
  QPromise<app::PageViewModel::Commit> promise;
  promise.start();
  promise.addResult(std::move(commit));
  promise.finish();
  return promise.future();
}

}  // namespace

// The report rows are matched by key(), not by the id that QML receives as rowId, since one list
// mixes sections, items and points. Log rows are all of one sort and use their own id.
DagverslagPageModel::DagverslagPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Dagverslag"), parent),
      dayBar_(kPickerReach),
      rows_(
          {
              {"rowId", [](const ReportRow& r) { return QVariant::fromValue<qint64>(r.id); }},
              {"sectionId",
               [](const ReportRow& r) { return QVariant::fromValue<qint64>(r.sectionId); }},
              {"kind", [](const ReportRow& r) { return kindName(r.kind); }},
              {"text", [](const ReportRow& r) { return r.text; }},
              {"on", [](const ReportRow& r) { return r.on; }},
              {"assignee", [](const ReportRow& r) { return r.assignee; }},
              {"added", [](const ReportRow& r) { return r.added; }},
              {"important", [](const ReportRow& r) { return r.important; }},
              {"readOnly", [](const ReportRow& r) { return r.readOnly; }},
              {"dividerBelow", [](const ReportRow& r) { return r.dividerBelow; }},
              {"lastInCard", [](const ReportRow& r) { return r.lastInCard; }},
          },
          [](const ReportRow& r) { return std::optional(r.key()); }),
      logRows_(
          {
              {"entryId", [](const LogRow& r) { return QVariant::fromValue<qint64>(r.id); }},
              {"time", [](const LogRow& r) { return r.time; }},
              {"name", [](const LogRow& r) { return r.name; }},
              {"summary", [](const LogRow& r) { return r.summary; }},
              {"kind", [](const LogRow& r) { return r.kind; }},
          },
          [](const LogRow& r) { return std::optional(r.id); }) {
  connect(&dayBar_, &app::DayBar::dayChosen, this, [this] { reload(); });
  // logOffered() is computed from both the location and the user's access, so a change of either
  // must make QML read it again.
  connect(this, &LocationBoundModel::locationChanged, this,
          &DagverslagPageModel::logOfferedChanged);
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &DagverslagPageModel::logOfferedChanged);
  // Reopening is for today's report only, and today moves on with the wall clock.
  connect(&dayBar_.clock(), &app::MinuteClock::minuteBegan, this,
          &DagverslagPageModel::reportChanged);
  keepOffline(QStringLiteral("dagverslag"));
}

// The report stands last because its commit calls rebuild(), which reads users_ and signals
// reportChanged. The commits for users and previousOpen_ signal nothing themselves, so values
// stored after that rebuild would not show until the next one.
QFuture<DagverslagPageModel::Commit> DagverslagPageModel::fetch(const Location& location) {
  auto& report = client().dailyReport;
  // The key is fixed when the call starts, so the answer is filed under the day it was asked for
  // even if the day bar has moved on by then.
  const LogKey logKey{*location.id, dayBar_.day()};
  QFuture<Commit> log =
      offersLog(app::AppGlobals::current().currentAccess(), location.id)
          ? cached(
                location::ofDay("log", logKey.day),
                [&] {
                  return client().changeLog.forLocationAndDay(logKey.locationId, logKey.day, {});
                },
                [this, logKey](std::vector<ChangeLogEntry> entries) {
                  storeLogPage(logKey, std::move(entries));
                })
          : committing([this] { clearLog(); });
  return commitAll({
      std::move(log),
      cached(
          "users", [&] { return client().appUser.list(); },
          [this](std::vector<AppUser> users) { users_ = std::move(users); }),
      cached(
          location::ofDay("previousOpen", dayBar_.day()),
          [&] { return report.openItemsFromPreviousReport(*location.id, dayBar_.day()); },
          [this](std::int64_t count) { previousOpen_ = count; }),
      cached(
          location::ofDay("report", dayBar_.day()),
          [&] { return report.forLocationAndDay(*location.id, dayBar_.day()); },
          [this](DailyReportOverview overview) {
            // Another report (day or location): its fields start from what is stored.
            if (!overview_ || overview_->report.id != overview.report.id) typed_.clear();
            // The id comparison has to come before this move, which overwrites the old report. On
            // a reload of the same report typed_ survives, so text still being typed is not
            // replaced by an older stored version.
            overview_ = std::move(overview);
            rebuild();
          }),
  });
}

void DagverslagPageModel::clearData() {
  overview_.reset();
  users_.clear();
  previousOpen_ = 0;
  typed_.clear();
  rebuild();
  clearLog();
}

// Has to follow each change of overview_ that the rows must show. Without an overview the list
// becomes empty. Rows that stay keep their delegates unless their order changed, in which case the
// list is reset.
void DagverslagPageModel::rebuild() {
  rows_.replaceInOrder(overview_ ? reportRows(*overview_, users_) : std::vector<ReportRow>{});
  Q_EMIT reportChanged();
  refoldTasks();
}

void DagverslagPageModel::refoldTasks() {
  const int count = overview_ ? static_cast<int>(overview_->incompleteTaskLines.size()) : 0;
  tasksFold_ = openTasksFold(count, tasksExpanded_);
  Q_EMIT tasksFoldChanged();  // the lines may differ at the same count
}

QStringList DagverslagPageModel::incompleteTaskLines() const {
  QStringList lines;
  if (overview_) {
    for (const std::string& line : overview_->incompleteTaskLines)
      lines.append(QString::fromStdString(line));
  }
  return lines;
}

// The fold limits only what is shown: with five lines and shownRows at 3 this gives the first
// three, while incompleteTaskLines() still gives all five.
QStringList DagverslagPageModel::shownTaskLines() const {
  return incompleteTaskLines().mid(0, tasksFold_.shownRows);
}

void DagverslagPageModel::setTasksExpanded(bool expanded) {
  if (expanded == tasksExpanded_) return;
  tasksExpanded_ = expanded;
  refoldTasks();
}

// --- Actions

template <class T, class Apply>
void DagverslagPageModel::act(QFuture<T> call, Apply apply) {
  // apply works on the overview as it is when the answer arrives, not as it was at the click, and
  // returns whether it found the record's place. Only then are the rows rebuilt. A failed call
  // leaves overview_ untouched and is announced.
  client::whenDone(
      call, this,
      [this, apply = std::move(apply)](T answer) mutable {
        // A reload that finished first may have taken the record away: then it stays away.
        if (overview_ && apply(*overview_, answer)) rebuild();
      },
      app::announceActionFailure);
}

void DagverslagPageModel::toggleSection(qint64 sectionId) {
  const DailyReportSectionView* view = overview_ ? findSection(*overview_, sectionId) : nullptr;
  if (!editable() || !view) return;
  act(client().dailyReport.setSectionStatus(sectionId, otherStatus(view->section.status)),
      [](DailyReportOverview& o, const DailyReportSection& s) { return replaceSection(o, s); });
}

void DagverslagPageModel::setItemChecked(qint64 itemId, bool checked) {
  // The order of the tests matters: *overview_ is read only after editable() has held. The other
  // actions that look up a record this way rely on the same order.
  if (!editable() || !findItem(*overview_, itemId)) return;
  act(client().dailyReport.setItemChecked(itemId, checked),
      [](DailyReportOverview& o, const DailyReportSectionItem& i) { return replaceItem(o, i); });
}

// Typed text wins over stored text, so a field that is created again shows what the user last
// typed, even while its save is still under way.
QString DagverslagPageModel::itemText(qint64 itemId) const {
  if (const auto typed = typed_.find(itemId); typed != typed_.end()) return typed->second;
  const DailyReportSectionItemView* item = overview_ ? findItem(*overview_, itemId) : nullptr;
  return item ? QString::fromStdString(item->item.text) : QString();
}

// Each change captures its own copy of the text. If "a" is being sent while the user types "ab"
// and then "abc", the queue replaces "ab" by "abc", so two saves go out and "abc" is stored last.
void DagverslagPageModel::typeItemText(qint64 itemId, const QString& text) {
  if (!editable() || !findItem(*overview_, itemId)) return;
  typed_[itemId] = text;
  client::Client& client = this->client();
  app::TypedTextSaves& saves = app::AppGlobals::current().textSaves();
  // The save may still go out after this page closed: it holds no reference to the page.
  saves.save(QStringLiteral("dailyReport.item:%1").arg(itemId),
             [&client, &saves, page = QPointer(this), itemId,
              text = text.toStdString()](std::function<void()> done) {
               // The context is the save queue, not the page. Tied to the page, the answer could
               // be lost when the page closes, done() would not run and the field would stay busy.
               client::whenDone(
                   client.dailyReport.setItemText(itemId, text), &saves,
                   [page, done](const DailyReportSectionItem& item) {
                     if (page) page->itemTextSaved(item);
                     done();
                   },
                   [done](const std::exception_ptr& error) {
                     app::announceActionFailure(error);
                     // A failure must call done() as well, or the change waiting behind this save
                     // would never be sent and waitUntilIdle() would run to its timeout.
                     done();
                   });
             });
}

// Leaves out rebuild(), so saving does not touch the rows while the user types; the stored text
// reaches them with the next rebuild.
void DagverslagPageModel::itemTextSaved(const DailyReportSectionItem& item) {
  // The field keeps what was typed; the overview learns what is stored.
  if (overview_) replaceItem(*overview_, item);
}

void DagverslagPageModel::addPoint(qint64 sectionId, const QString& text) {
  const auto value = app::enteredText(text);
  if (!value || !editable() || !findSection(*overview_, sectionId)) return;
  // The section id travels with the callback because appendPoint() needs it to find where the new
  // point belongs.
  act(client().dailyReport.addPoint(sectionId, *value),
      [sectionId](DailyReportOverview& o, const DailyReportPoint& p) {
        return appendPoint(o, sectionId, p);
      });
}

QString DagverslagPageModel::pointText(qint64 pointId) const {
  const DailyReportPoint* point = overview_ ? findPoint(*overview_, pointId) : nullptr;
  return point ? QString::fromStdString(point->text) : QString();
}

namespace {
// The shared apply step of the four point actions whose answer is the whole changed point.
bool putPoint(DailyReportOverview& overview, const DailyReportPoint& point) {
  return replacePoint(overview, point);
}
}  // namespace

void DagverslagPageModel::editPoint(qint64 pointId, const QString& text) {
  const auto value = app::enteredText(text);
  if (!value || !editable() || !findPoint(*overview_, pointId)) return;
  act(client().dailyReport.setPointText(pointId, *value), putPoint);
}

void DagverslagPageModel::togglePointDone(qint64 pointId) {
  const DailyReportPoint* point = overview_ ? findPoint(*overview_, pointId) : nullptr;
  if (!editable() || !point) return;
  // Sends the wanted value rather than a request to flip. Two clicks on an open point before the
  // first answer both send true, and the point ends up done.
  act(client().dailyReport.setPointDone(pointId, !point->done), putPoint);
}

void DagverslagPageModel::togglePointImportant(qint64 pointId) {
  const DailyReportPoint* point = overview_ ? findPoint(*overview_, pointId) : nullptr;
  if (!editable() || !point) return;
  act(client().dailyReport.setPointImportant(pointId, !point->importantForTomorrow), putPoint);
}

QVariantList DagverslagPageModel::assigneeChoices(qint64 pointId) const {
  const DailyReportPoint* point = overview_ ? findPoint(*overview_, pointId) : nullptr;
  if (!point) return {};
  // The first choice carries an invalid QVariant as userId, which assignPoint() turns into no
  // assignee. It is marked when the point has none.
  QVariantList choices{QVariantMap{{"userId", QVariant()},
                                   {"name", QStringLiteral("Niemand")},
                                   {"marked", !point->assignedUserId.has_value()}}};
  for (const AppUser& user : users_) {
    // A user without an id cannot be assigned. It would also be marked wrongly, since two empty
    // optionals compare equal when the point has no assignee.
    if (!user.id) continue;
    choices.append(QVariantMap{{"userId", QVariant::fromValue<qint64>(*user.id)},
                               {"name", QString::fromStdString(user.name)},
                               {"marked", point->assignedUserId == user.id}});
  }
  return choices;
}

void DagverslagPageModel::assignPoint(qint64 pointId, const QVariant& userId) {
  if (!editable() || !findPoint(*overview_, pointId)) return;
  // Null has to be caught before the conversion: toLongLong() would turn it into 0, and the server
  // would be asked to assign user 0 instead of nobody.
  const std::optional<std::int64_t> id = userId.isNull() || !userId.isValid()
                                             ? std::nullopt
                                             : std::optional<std::int64_t>(userId.toLongLong());
  act(client().dailyReport.setPointAssignee(pointId, id), putPoint);
}

void DagverslagPageModel::deletePoint(qint64 pointId) {
  if (!editable() || !findPoint(*overview_, pointId)) return;
  // The answer holds no record, so act() does not fit; the captured id tells which point to take
  // out.
  client::whenDone(
      client().dailyReport.deletePoint(pointId), this,
      [this, pointId] {
        if (overview_ && removePoint(*overview_, pointId)) rebuild();
      },
      app::announceActionFailure);
}

void DagverslagPageModel::closeReport() {
  if (!canCloseReport() || !overview_->report.id) return;
  act(client().dailyReport.close(*overview_->report.id),
      [](DailyReportOverview& o, const DailyReport& r) {
        // The user may have gone to another day before the answer came. Then the ids differ and
        // the report now shown is left alone. On a match only the report record is replaced, and
        // the sections stay.
        if (o.report.id != r.id) return false;
        o.report = r;
        return true;
      });
}

void DagverslagPageModel::reopenReport() {
  if (!canReopenReport() || !overview_->report.id) return;
  act(client().dailyReport.reopen(*overview_->report.id),
      [](DailyReportOverview& o, const DailyReport& r) {
        if (o.report.id != r.id) return false;
        o.report = r;
        return true;
      });
}

// --- Logboek

bool DagverslagPageModel::logOffered() const {
  // The same test decides in fetch() whether the log is loaded, so what QML offers and what is
  // fetched agree.
  return offersLog(app::AppGlobals::current().currentAccess(),
                   location() ? location()->id : std::nullopt);
}

QStringList DagverslagPageModel::logKindLabels() const {
  QStringList labels;
  for (ChangeKind kind : kChangeKinds) labels.append(QString::fromUtf8(changeKindLabel(kind)));
  return labels;
}

// One bool per kind, in the positions toggleLogKind() takes as its index.
QVariantList DagverslagPageModel::logKindsChosen() const {
  QVariantList chosen;
  for (bool on : logFilter_.kinds) chosen.append(on);
  return chosen;
}

void DagverslagPageModel::toggleLogKind(int index) {
  if (index < 0 || index >= static_cast<int>(logFilter_.kinds.size())) return;
  auto& on = logFilter_.kinds[static_cast<std::size_t>(index)];
  on = !on;
  Q_EMIT logFilterChanged();
  // Filtering needs no server call: log_ keeps all loaded entries, so switching a kind back on
  // brings its rows back.
  rebuildLog();
}

void DagverslagPageModel::setLogSearch(const QString& search) {
  if (search == logFilter_.search) return;
  logFilter_.search = search;
  Q_EMIT logFilterChanged();
  rebuildLog();
}

QString DagverslagPageModel::logEmptyText() const {
  // Tells a log without entries from one whose entries are all filtered out. The namespace is
  // needed because the member of the same name hides the free function.
  return dagverslag::logEmptyText(!log_.empty(), logRows_.count() > 0);
}

void DagverslagPageModel::storeLogPage(const LogKey& key, std::vector<ChangeLogEntry> firstPage) {
  // A page that is not full is the last one. If the last page happens to be exactly full, the next
  // loadMoreLog() gets an empty page and marks the end then.
  const bool whole = firstPage.size() < kLogPageSize;
  if (logKey_ == key) {
    // The same day again (a change event): what was scrolled to stays.
    log_ = mergedFirstPage(std::move(firstPage), log_);
    // Once scrolling has reached the end, a full first page says nothing new about it, so the flag
    // may not fall back to false.
    logComplete_ = logComplete_ || whole;
  } else {
    // Makes the answer of an older page still under way out of date. As that answer then returns
    // without touching loadingMoreLog_, the flag is cleared here, or the new log could not load
    // more.
    ++logGeneration_;
    logKey_ = key;
    log_ = std::move(firstPage);
    logComplete_ = whole;
    loadingMoreLog_ = false;
  }
  rebuildLog();
}

void DagverslagPageModel::clearLog() {
  ++logGeneration_;
  logKey_.reset();
  log_.clear();
  logComplete_ = true;
  loadingMoreLog_ = false;
  rebuildLog();
}

void DagverslagPageModel::showLog(std::vector<ChangeLogEntry> entries, bool complete) {
  log_ = std::move(entries);
  logComplete_ = complete;
  rebuildLog();
}

void DagverslagPageModel::rebuildLog() {
  logRows_.replaceInOrder(dagverslag::logRows(log_, logFilter_));
  Q_EMIT logChanged();
}

void DagverslagPageModel::loadMoreLog() {
  // Needs the id of the last entry in log_, after which the next page continues. It is taken from
  // log_ and not from the visible rows, so a filter cannot shift where loading goes on.
  if (!logKey_ || logComplete_ || loadingMoreLog_ || log_.empty() || !log_.back().id) return;
  const LogKey key = *logKey_;
  // A number is compared rather than the key, because a user can leave a day and come back. From
  // generation 4, going away gives 5 and returning gives 6: the key is equal again, but the answer
  // from 4 is still dropped.
  const std::uint64_t generation = logGeneration_;
  loadingMoreLog_ = true;
  Q_EMIT logChanged();
  client::whenDone(
      client().changeLog.forLocationAndDay(key.locationId, key.day, *log_.back().id), this,
      [this, generation](std::vector<ChangeLogEntry> page) {
        // Another day or location came meanwhile: its own pages follow from its own end.
        if (generation != logGeneration_) return;
        loadingMoreLog_ = false;
        if (page.size() < kLogPageSize) logComplete_ = true;
        appendOlderPage(log_, std::move(page));
        rebuildLog();
      },
      [this, generation](const std::exception_ptr& error) {
        // A failure from an earlier log must not clear the flag of a load the current one may have
        // under way. The failure itself is announced either way.
        if (generation == logGeneration_) {
          loadingMoreLog_ = false;
          Q_EMIT logChanged();
        }
        app::announceActionFailure(error);
      });
}

}  // namespace dzr::dagverslag
