#pragma once
// The change history of one record as the history sheet shows it: a title and the change-log
// entries, summary and "16-12-2026 14:05 · Anna de Vries" per row. Shared by every page that
// shows a record's history; the page starts the call and opens its sheet on ready().

#include <cstdint>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QObject>
#include <QString>

#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::app {

/// The row's second line: the day and time of the change as stored, " · ", who made it.
QString changeLogSubtitle(const ChangeLogEntry& entry);
/// The roles of a history row, summary and subtitle: the history sheet's and a booking's
/// "Historie" are the same rows.
std::vector<RecordListModel<ChangeLogEntry>::Role> changeLogRoles();

class ChangeHistory : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page view-model owns its change history")
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)
  /// Rows with the roles summary and subtitle, in the server's order.
  Q_PROPERTY(dzr::app::RecordListModelBase* entries READ entriesValue CONSTANT)

 public:
  explicit ChangeHistory(QObject* parent = nullptr);

  QString title() const { return title_; }
  RecordListModelBase* entriesValue() { return &entries_; }
  const RecordListModel<ChangeLogEntry>& entries() const { return entries_; }

  /// Takes the entries the call answers under this title, then says ready(). A failed call
  /// changes nothing and says nothing (no sheet opens); an answer overtaken by a later show()
  /// is dropped.
  void show(QFuture<std::vector<ChangeLogEntry>> call, QString title);

 Q_SIGNALS:
  void titleChanged();
  void ready();

 private:
  RecordListModel<ChangeLogEntry> entries_;
  QString title_;
  std::uint64_t latest_ = 0;
};

}  // namespace dzr::app
