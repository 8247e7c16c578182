#pragma once
// A list of records shown by QML, kept in step with the server by id.
//
// RecordListModelBase carries what moc must see (Q_OBJECT, the role names, count); the template
// RecordListModel<T> holds the records and an id → row index. A screen lists its roles once as
// {name, value of a T} and never writes data() or roleNames() itself:
//
//   RecordListModel<Location> locations{{
//       {"locationId", [](const Location& l) { return
//       QVariant::fromValue<qint64>(l.id.value_or(0)); }},
//       {"name", [](const Location& l) { return QString::fromStdString(l.name); }}}};
//
// A role that an action or the clock names as changed is a RoleOf<T> constant, used both in the
// table and in the changed-roles list, so a misspelt role does not build:
//
//   namespace role { constexpr RoleOf<Location> name{"name"}; }
//   {role::name, [](const Location& l) { … }},   …   locations.patchById(answer, {role::name});
//
// A constant of the right record type that is not in this list's table refreshes every role
// (and is reported), so no cell goes stale.
//
// Rows are found by id only, never by a row number kept across a call: rows move while a call
// is under way. Every action puts the server's answer in with patchById / append / prepend /
// removeById.
// An id the list does not hold is ignored, and the call says so by returning false (the record
// may have gone in a reload that finished first).

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

namespace dzr::app {

/// The name of a role of a list of T, as a changed-roles list names it. Made only explicitly
/// (a constant next to the role table), never from a loose string.
template <class T>
class RoleOf {
 public:
  explicit constexpr RoleOf(const char* name) : name_(name) {}
  constexpr const char* name() const { return name_; }

 private:
  const char* name_;
};

class RecordListModelBase : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page view-model owns its record lists")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  static constexpr int FirstRole = Qt::UserRole;

  int count() const { return rowCount(); }
  QHash<int, QByteArray> roleNames() const override;
  /// The role's number, or -1 for a name the list does not have.
  int role(const QByteArray& name) const;

 Q_SIGNALS:
  void countChanged();

 protected:
  RecordListModelBase(QList<QByteArray> roleNames, QObject* parent);

  /// Every role, for a change whose roles the caller cannot tell.
  QList<int> allRoles() const;
  /// The numbers of the named roles; every role when one is not in the table (reported, so the
  /// mistake shows, while no cell goes stale).
  QList<int> rolesNamed(const QList<const char*>& names) const;

 private:
  QList<QByteArray> roleNames_;
};

template <class T>
class RecordListModel : public RecordListModelBase {
 public:
  using Id = std::int64_t;
  struct Role {
    Role(QByteArray roleName, std::function<QVariant(const T&)> roleValue)
        : name(std::move(roleName)), value(std::move(roleValue)) {}
    Role(RoleOf<T> roleName, std::function<QVariant(const T&)> roleValue)
        : name(roleName.name()), value(std::move(roleValue)) {}
    QByteArray name;
    std::function<QVariant(const T&)> value;
  };
  using Roles = QList<RoleOf<T>>;
  /// The id of a record; a record without one cannot be patched or removed later.
  using IdOf = std::function<std::optional<Id>(const T&)>;

  /// idOf defaults to the record's `id` field.
  explicit RecordListModel(std::vector<Role> roles, IdOf idOf = defaultIdOf(),
                           QObject* parent = nullptr)
      : RecordListModelBase(namesOf(roles), parent),
        roles_(std::move(roles)),
        idOf_(std::move(idOf)) {}

  const std::vector<T>& records() const { return records_; }
  /// The record with this id, null when absent.
  const T* find(Id id) const {
    const auto row = rowOf(id);
    return row ? &records_[static_cast<std::size_t>(*row)] : nullptr;
  }
  std::optional<int> rowOf(Id id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? std::nullopt : std::optional<int>(found->second);
  }

  /// Replaces everything (a load).
  void reset(std::vector<T> records) {
    const bool countChanges = records.size() != records_.size();
    beginResetModel();
    records_ = std::move(records);
    reindex();
    endResetModel();
    if (countChanges) Q_EMIT countChanged();
  }

  /// Replaces everything as a silent reload does, without a reset: rows whose id stays keep
  /// their place and get the new record (one change over them all), rows that are gone are
  /// removed, new ones are added at the end. A view keeps its delegates and its scroll position.
  /// When T compares (operator==), rows whose record is unchanged are not named at all.
  void replaceKeepingRows(std::vector<T> records) {
    std::unordered_map<Id, std::size_t> incoming;
    for (std::size_t at = 0; at < records.size(); ++at) {
      if (const auto id = idOf_(records[at])) incoming.emplace(*id, at);
    }
    const std::size_t countBefore = records_.size();
    // Gone (and records without an id, which cannot be matched): removed, in runs from the end.
    for (int row = static_cast<int>(records_.size()) - 1; row >= 0;) {
      const auto stays = [&](int at) {
        const auto id = idOf_(records_[static_cast<std::size_t>(at)]);
        return id && incoming.count(*id) > 0;
      };
      if (stays(row)) {
        --row;
        continue;
      }
      int first = row;
      while (first > 0 && !stays(first - 1)) --first;
      beginRemoveRows({}, first, row);
      records_.erase(records_.begin() + first, records_.begin() + row + 1);
      endRemoveRows();
      row = first - 1;
    }
    reindex();
    std::vector<T> added;
    std::vector<bool> placed(records.size(), false);
    if constexpr (requires(const T& a, const T& b) { a == b; }) {
      // Records that compare: only the rows that really changed are named, in runs, so a
      // rebuild that changes one card leaves every other delegate alone.
      std::vector<bool> changed(records_.size(), false);
      for (std::size_t row = 0; row < records_.size(); ++row) {
        const std::size_t at = incoming.at(*idOf_(records_[row]));
        changed[row] = !(records_[row] == records[at]);
        records_[row] = std::move(records[at]);
        placed[at] = true;
      }
      for (std::size_t row = 0; row < changed.size();) {
        if (!changed[row]) {
          ++row;
          continue;
        }
        std::size_t last = row;
        while (last + 1 < changed.size() && changed[last + 1]) ++last;
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(last)), allRoles());
        row = last + 1;
      }
    } else {
      for (std::size_t row = 0; row < records_.size(); ++row) {
        const std::size_t at = incoming.at(*idOf_(records_[row]));
        records_[row] = std::move(records[at]);
        placed[at] = true;
      }
      if (!records_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), allRoles());
    }
    for (std::size_t at = 0; at < records.size(); ++at) {
      if (!placed[at]) added.push_back(std::move(records[at]));
    }
    if (!added.empty()) {
      const int first = rowCount();
      beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
      for (T& record : added) records_.push_back(std::move(record));
      reindex();
      endInsertRows();
    }
    if (records_.size() != countBefore) Q_EMIT countChanged();
  }

  /// Replaces everything as replaceKeepingRows does, for a list shown in the server's order: new
  /// rows go where the server lists them (a new record in front stays in front). Only when rows
  /// that stay changed their order is the list reset.
  void replaceInOrder(std::vector<T> records) {
    std::unordered_map<Id, std::size_t> incoming;
    for (std::size_t at = 0; at < records.size(); ++at) {
      if (const auto id = idOf_(records[at])) incoming.emplace(*id, at);
    }
    // The rows that stay, in the order the list holds them, must come in the same order.
    std::size_t lastAt = 0;
    bool firstStaying = true;
    for (const T& record : records_) {
      const auto id = idOf_(record);
      const auto found = id ? incoming.find(*id) : incoming.end();
      if (found == incoming.end()) continue;
      if (!firstStaying && found->second < lastAt) {
        reset(std::move(records));
        return;
      }
      lastAt = found->second;
      firstStaying = false;
    }
    const std::size_t countBefore = records_.size();
    for (int row = static_cast<int>(records_.size()) - 1; row >= 0; --row) {
      const auto id = idOf_(records_[static_cast<std::size_t>(row)]);
      if (id && incoming.count(*id) > 0) continue;
      beginRemoveRows({}, row, row);
      records_.erase(records_.begin() + row);
      endRemoveRows();
    }
    // Now the rows held are a subsequence of the incoming ones: walk both together.
    std::vector<bool> changed;
    std::size_t row = 0;
    for (T& record : records) {
      const auto id = idOf_(record);
      if (row < records_.size() && id && idOf_(records_[row]) == id) {
        bool differs = true;
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
          differs = !(records_[row] == record);
        }
        records_[row] = std::move(record);
        changed.push_back(differs);
      } else {
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
        records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(row), std::move(record));
        endInsertRows();
        changed.push_back(false);
      }
      ++row;
    }
    reindex();
    // Records that compare name only the rows that really changed, in runs; others all rows.
    for (std::size_t first = 0; first < changed.size();) {
      if (!changed[first]) {
        ++first;
        continue;
      }
      std::size_t last = first;
      while (last + 1 < changed.size() && changed[last + 1]) ++last;
      Q_EMIT dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)), allRoles());
      first = last + 1;
    }
    if (records_.size() != countBefore) Q_EMIT countChanged();
  }

  /// Puts the server's record in place of the one with the same id and names the changed roles
  /// (empty: every role). False when the list does not hold that id.
  bool patchById(T record, const Roles& changedRoles = {}) {
    const auto id = idOf_(record);
    const auto row = id ? rowOf(*id) : std::nullopt;
    if (!row) return false;
    records_[static_cast<std::size_t>(*row)] = std::move(record);
    const QModelIndex at = index(*row);
    Q_EMIT dataChanged(at, at, changedRoles.isEmpty() ? allRoles() : numbersOf(changedRoles));
    return true;
  }

  /// Every row's roles changed without a new record, e.g. a line that reads the clock: one
  /// change over all rows.
  void rolesChangedEverywhere(const Roles& changedRoles) {
    if (records_.empty()) return;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), numbersOf(changedRoles));
  }

  /// Adds a record at the end; one whose id the list already holds is patched instead.
  void append(T record) {
    if (patchById(record)) return;
    const int row = static_cast<int>(records_.size());
    beginInsertRows({}, row, row);
    if (const auto id = idOf_(record)) rows_[*id] = row;
    records_.push_back(std::move(record));
    endInsertRows();
    Q_EMIT countChanged();
  }

  /// Adds a record in front (a new record the server lists first); one whose id the list already
  /// holds is patched instead.
  void prepend(T record) {
    if (patchById(record)) return;
    beginInsertRows({}, 0, 0);
    records_.insert(records_.begin(), std::move(record));
    reindex();
    endInsertRows();
    Q_EMIT countChanged();
  }

  /// False when the list does not hold that id.
  bool removeById(Id id) {
    const auto row = rowOf(id);
    if (!row) return false;
    beginRemoveRows({}, *row, *row);
    records_.erase(records_.begin() + *row);
    reindex();
    endRemoveRows();
    Q_EMIT countChanged();
    return true;
  }

  /// Moves the row with this id to toRow (an order made by hand), as a move the view follows
  /// with its delegates, not a reset. False when the list does not hold that id or toRow lies
  /// outside the list.
  bool moveById(Id id, int toRow) {
    const auto row = rowOf(id);
    if (!row || toRow < 0 || toRow >= rowCount()) return false;
    if (*row == toRow) return true;
    // The destination counts rows before the move: one further when moving down.
    beginMoveRows({}, *row, *row, {}, toRow > *row ? toRow + 1 : toRow);
    T record = std::move(records_[static_cast<std::size_t>(*row)]);
    records_.erase(records_.begin() + *row);
    records_.insert(records_.begin() + toRow, std::move(record));
    reindex();
    endMoveRows();
    return true;
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const auto column = static_cast<std::size_t>(role - FirstRole);
    if (!index.isValid() || index.row() >= rowCount() || role < FirstRole ||
        column >= roles_.size()) {
      return {};
    }
    return roles_[column].value(records_[static_cast<std::size_t>(index.row())]);
  }

 private:
  QList<int> numbersOf(const Roles& roles) const {
    QList<const char*> names;
    for (const RoleOf<T>& r : roles) names.append(r.name());
    return rolesNamed(names);
  }
  static IdOf defaultIdOf() {
    return [](const T& record) -> std::optional<Id> { return record.id; };
  }
  static QList<QByteArray> namesOf(const std::vector<Role>& roles) {
    QList<QByteArray> names;
    for (const Role& role : roles) names.append(role.name);
    return names;
  }
  void reindex() {
    rows_.clear();
    for (std::size_t row = 0; row < records_.size(); ++row) {
      if (const auto id = idOf_(records_[row])) rows_[*id] = static_cast<int>(row);
    }
  }

  std::vector<Role> roles_;
  IdOf idOf_;
  std::vector<T> records_;
  std::unordered_map<Id, int> rows_;
};

}  // namespace dzr::app
