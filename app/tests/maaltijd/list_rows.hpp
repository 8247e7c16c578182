#pragma once
// A record list's rows as QML reads them, to hold a page's lists against the values expected.

#include <QVariantList>
#include <QVariantMap>

#include "common/record_list_model.hpp"

namespace dzr::app::test {

/// Role name → value of one row.
inline QVariantMap rowOf(const RecordListModelBase& list, int row) {
  QVariantMap values;
  const auto names = list.roleNames();
  for (auto role = names.cbegin(); role != names.cend(); ++role) {
    values.insert(QString::fromUtf8(role.value()), list.data(list.index(row), role.key()));
  }
  return values;
}

inline QVariantList rowsOf(const RecordListModelBase& list) {
  QVariantList rows;
  for (int row = 0; row < list.rowCount(); ++row) rows.append(rowOf(list, row));
  return rows;
}

}  // namespace dzr::app::test
