/*
 * Fills a history sheet from a call the page has started, and defines the text roles its rows
 * share with other history lists. show() numbers its calls, and only an answer still holding the
 * latest number replaces the rows.
 */
#include "common/change_history.hpp"

#include "common/local_date.hpp"
#include "dzr/client/future.hpp"

namespace dzr::app {

QString changeLogSubtitle(const ChangeLogEntry& entry) {
  return fmtFullDate(entry.createdAt) + u' ' + fmtTime(entry.createdAt) + QStringLiteral(" · ") +
         QString::fromStdString(entry.userName);
}

std::vector<RecordListModel<ChangeLogEntry>::Role> changeLogRoles() {
  return {
      {"summary", [](const ChangeLogEntry& e) { return QString::fromStdString(e.summary); }},
      {"subtitle", [](const ChangeLogEntry& e) { return changeLogSubtitle(e); }},
  };
}

ChangeHistory::ChangeHistory(QObject* parent) : QObject(parent), entries_(changeLogRoles()) {}

void ChangeHistory::show(QFuture<std::vector<ChangeLogEntry>> call, QString title) {
  const std::uint64_t asked = ++latest_;
  client::whenDone(
      call, this,
      [this, asked, title = std::move(title)](std::vector<ChangeLogEntry> entries) {
        if (asked != latest_) return;
        entries_.reset(std::move(entries));
        // The title changes only together with the rows, so old rows never stand under a new
        // title. Both are in place before ready(), on which the page opens its sheet.
        if (title != title_) {
          title_ = title;
          Q_EMIT titleChanged();
        }
        Q_EMIT ready();
      },
      [](const std::exception_ptr&) {});
}

}  // namespace dzr::app
