#pragma once
// The room cards as shown: narrowed by the search text and "Actie nodig", in room order (late
// rooms first under "Actie nodig"). Each
// change moves cards in place, so the list keeps its position.

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "common/record_list_model.hpp"
#include "common/sort_filter_model.hpp"
#include "zalen/zalen_rules.hpp"

namespace dzr::zalen {

class ZalenView : public app::SortFilterModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Zalen page model owns its view")
  Q_PROPERTY(bool actionNeededOnly READ actionNeededOnly WRITE setActionNeededOnly NOTIFY
                 actionNeededOnlyChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

 public:
  explicit ZalenView(const app::RecordListModel<RoomCard>& cards, QObject* parent = nullptr);

  bool actionNeededOnly() const { return actionNeededOnly_; }
  void setActionNeededOnly(bool only);
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text);

  /// The card shown in this row.
  const RoomCard& cardAt(int row) const;

 Q_SIGNALS:
  void actionNeededOnlyChanged();
  void searchTextChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const RoomCard& at(int sourceRow) const {
    return cards_.records()[static_cast<std::size_t>(sourceRow)];
  }

  const app::RecordListModel<RoomCard>& cards_;
  bool actionNeededOnly_ = true;
  QString searchText_;
};

}  // namespace dzr::zalen
