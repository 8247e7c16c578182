/*
 * Maps a list's role names to numbers and back. A name's position in the list fixes its number,
 * counted from FirstRole, so the order given to the constructor decides the numbering.
 */
#include "common/record_list_model.hpp"

#include <QtDebug>

namespace dzr::app {

RecordListModelBase::RecordListModelBase(QList<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), roleNames_(std::move(roleNames)) {}

QHash<int, QByteArray> RecordListModelBase::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < roleNames_.size(); ++i) names.insert(FirstRole + i, roleNames_[i]);
  return names;
}

// Returns -1 for an unknown name, which rolesNamed() relies on to detect one.
int RecordListModelBase::role(const QByteArray& name) const {
  const qsizetype at = roleNames_.indexOf(name);
  return at < 0 ? -1 : FirstRole + static_cast<int>(at);
}

QList<int> RecordListModelBase::allRoles() const {
  QList<int> roles;
  for (int i = 0; i < roleNames_.size(); ++i) roles.append(FirstRole + i);
  return roles;
}

QList<int> RecordListModelBase::rolesNamed(const QList<const char*>& names) const {
  QList<int> roles;
  for (const char* name : names) {
    const int number = role(name);
    if (number < 0) {
      qCritical("A change names the role \"%s\", which this list does not have", name);
      // Falling back to all roles makes a misspelt name cost extra refreshing instead of leaving
      // stale data.
      return allRoles();
    }
    roles.append(number);
  }
  return roles;
}

}  // namespace dzr::app
