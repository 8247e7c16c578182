#pragma once
// The daily report of the shown location and day: its sections with their items and points as
// one flat list of rows, the warnings above it, and closing and reopening. Every action puts the
// server's answer in place (no reload); a silent reload follows each change at the location.
//
// Text items save as the user types, through the process-wide TypedTextSaves: one save per field
// under way, the latest text waiting. A field is bound to its item by id: it asks itemText(id)
// when it shows an item, which is what was typed into that item on this page, else the stored
// text. The answers and later reloads never overwrite a field.
//
// The Logboek tab lists the day log of the same location and day, for holders of "dagverslag"
// or "instellingen" there: its newest page loads with the report and again on every change
// event (the older pages held stay behind it), further pages as the list scrolls. Filtering and
// search rebuild the rows from the entries held, without a call.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "common/day_bar.hpp"
#include "common/record_list_model.hpp"
#include "dagverslag/dagverslag_rules.hpp"
#include "dagverslag/logboek_rules.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::dagverslag {

class DagverslagPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The rows of the section cards (see the role table in the constructor).
  Q_PROPERTY(dzr::app::RecordListModelBase* rows READ rowsList CONSTANT)
  /// The shown day; the picker reaches a year back up to today, and no "Volgende dag" on today.
  Q_PROPERTY(dzr::app::DayBar* dayBar READ dayBarObject CONSTANT)
  /// "N openstaand punt(en) van het vorige dagverslag"; empty without any.
  Q_PROPERTY(QString previousPointsWarning READ previousPointsWarningText NOTIFY reportChanged)
  Q_PROPERTY(QStringList incompleteTaskLines READ incompleteTaskLines NOTIFY reportChanged)
  /// The "Openstaande taken" card folds when it is long (openTasksFold): the lines it shows, its
  /// button, and whether the user asked for every line (kept across reloads).
  Q_PROPERTY(QStringList shownTaskLines READ shownTaskLines NOTIFY tasksFoldChanged)
  Q_PROPERTY(bool tasksFold READ tasksFold NOTIFY tasksFoldChanged)
  Q_PROPERTY(QString tasksToggleText READ tasksToggleText NOTIFY tasksFoldChanged)
  Q_PROPERTY(bool tasksExpanded READ tasksExpanded WRITE setTasksExpanded NOTIFY tasksFoldChanged)
  /// No sections (or no report): "Nog geen secties ingesteld …", no close button.
  Q_PROPERTY(bool noSections READ noSections NOTIFY reportChanged)
  Q_PROPERTY(bool closed READ closed NOTIFY reportChanged)
  Q_PROPERTY(bool canClose READ canCloseReport NOTIFY reportChanged)
  Q_PROPERTY(bool canReopen READ canReopenReport NOTIFY reportChanged)

  /// The user may read the day log here: the page offers the Logboek tab.
  Q_PROPERTY(bool logOffered READ logOffered NOTIFY logOfferedChanged)
  /// The rows of the Logboek list, newest first (see the role table in the constructor).
  Q_PROPERTY(dzr::app::RecordListModelBase* logRows READ logRowsList CONSTANT)
  /// The filter chips' labels, "Receptie" … "Beheer", and which of them are chosen.
  Q_PROPERTY(QStringList logKindLabels READ logKindLabels CONSTANT)
  Q_PROPERTY(QVariantList logKindsChosen READ logKindsChosen NOTIFY logFilterChanged)
  Q_PROPERTY(QString logSearch READ logSearch WRITE setLogSearch NOTIFY logFilterChanged)
  /// "Nog niets gebeurd op deze dag", "Geen regels voor dit filter"; empty while rows show.
  Q_PROPERTY(QString logEmptyText READ logEmptyText NOTIFY logChanged)
  /// Every entry of the day is held: scrolling loads nothing more.
  Q_PROPERTY(bool logComplete READ logComplete NOTIFY logChanged)
  Q_PROPERTY(bool loadingMoreLog READ loadingMoreLog NOTIFY logChanged)

 public:
  explicit DagverslagPageModel(QObject* parent = nullptr);

  using Rows = app::RecordListModel<ReportRow>;
  const Rows& rows() const { return rows_; }
  app::RecordListModelBase* rowsList() { return &rows_; }
  const std::optional<DailyReportOverview>& overview() const { return overview_; }
  app::DayBar& dayBar() { return dayBar_; }
  app::DayBar* dayBarObject() { return &dayBar_; }
  app::MinuteClock& clock() { return dayBar_.clock(); }

  QString previousPointsWarningText() const { return previousPointsWarning(previousOpen_); }
  QStringList incompleteTaskLines() const;
  QStringList shownTaskLines() const;
  bool tasksFold() const { return tasksFold_.folds; }
  QString tasksToggleText() const { return tasksFold_.toggleText; }
  bool tasksExpanded() const { return tasksExpanded_; }
  void setTasksExpanded(bool expanded);
  bool noSections() const { return !overview_ || overview_->sections.empty(); }
  bool closed() const { return overview_ && overview_->report.closed; }
  bool canCloseReport() const { return overview_ && canClose(*overview_); }
  bool canReopenReport() const { return overview_ && canReopen(*overview_, dayBar_.isToday()); }

  /// The section chip "Af"/"Open": the other status.
  Q_INVOKABLE void toggleSection(qint64 sectionId);
  Q_INVOKABLE void setItemChecked(qint64 itemId, bool checked);
  /// What a text item's field shows when it shows this item.
  Q_INVOKABLE QString itemText(qint64 itemId) const;
  /// The field's whole content after each change; sent at once or after the save under way.
  Q_INVOKABLE void typeItemText(qint64 itemId, const QString& text);

  /// The point dialogs: a blank text sends nothing; a new point goes at the section's end.
  Q_INVOKABLE void addPoint(qint64 sectionId, const QString& text);
  Q_INVOKABLE QString pointText(qint64 pointId) const;
  Q_INVOKABLE void editPoint(qint64 pointId, const QString& text);
  Q_INVOKABLE void togglePointDone(qint64 pointId);
  Q_INVOKABLE void togglePointImportant(qint64 pointId);
  /// The assignee dialog's rows: "Niemand", then every user, as [{ userId (null for nobody),
  /// name, marked }].
  Q_INVOKABLE QVariantList assigneeChoices(qint64 pointId) const;
  /// A chosen row: a user's id, or null for nobody.
  Q_INVOKABLE void assignPoint(qint64 pointId, const QVariant& userId);
  Q_INVOKABLE void deletePoint(qint64 pointId);

  Q_INVOKABLE void closeReport();
  Q_INVOKABLE void reopenReport();

  using LogRows = app::RecordListModel<LogRow>;
  const LogRows& logRows() const { return logRows_; }
  app::RecordListModelBase* logRowsList() { return &logRows_; }
  const std::vector<ChangeLogEntry>& log() const { return log_; }
  bool logOffered() const;
  QStringList logKindLabels() const;
  QVariantList logKindsChosen() const;
  QString logSearch() const { return logFilter_.search; }
  void setLogSearch(const QString& search);
  QString logEmptyText() const;
  bool logComplete() const { return logComplete_; }
  bool loadingMoreLog() const { return loadingMoreLog_; }
  /// A chip chosen or put back by its place among logKindLabels.
  Q_INVOKABLE void toggleLogKind(int index);
  /// The list scrolled to its end: the page of entries before the oldest held, unless every
  /// entry is held or a page is under way.
  Q_INVOKABLE void loadMoreLog();
  /// The entries held, as a load stores them, and the rows made again.
  void showLog(std::vector<ChangeLogEntry> entries, bool complete);
  void rebuildLog();

 Q_SIGNALS:
  void reportChanged();
  void tasksFoldChanged();
  void logOfferedChanged();
  void logFilterChanged();
  void logChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  /// The rows and everything derived from the overview, after a load or an answer.
  void rebuild();
  /// An action on the open report: the call, then its answer put in place by `apply`.
  template <class T, class Apply>
  void act(QFuture<T> call, Apply apply);
  bool editable() const { return overview_ && !overview_->report.closed; }
  void itemTextSaved(const DailyReportSectionItem& item);
  void refoldTasks();
  /// The day log's location and day: a reload of the same one keeps the older pages held.
  struct LogKey {
    std::int64_t locationId = 0;
    DateTime day;
    bool operator==(const LogKey&) const = default;
  };
  void storeLogPage(const LogKey& key, std::vector<ChangeLogEntry> firstPage);
  void clearLog();

  app::DayBar dayBar_;
  Rows rows_;
  std::optional<DailyReportOverview> overview_;
  std::vector<AppUser> users_;
  std::int64_t previousOpen_ = 0;
  bool tasksExpanded_ = false;
  app::Fold tasksFold_;
  /// What was typed into the report's text items on this page, by item id.
  std::map<std::int64_t, QString> typed_;

  LogRows logRows_;
  std::vector<ChangeLogEntry> log_;
  std::optional<LogKey> logKey_;
  LogFilter logFilter_;
  bool logComplete_ = false;
  bool loadingMoreLog_ = false;
  /// Counts the day log's loads, so that a further page asked for before one is dropped.
  std::uint64_t logGeneration_ = 0;
};

}  // namespace dzr::dagverslag
