#pragma once
// The fixed items of one report section, for its dialog: loaded when made, added at the end,
// removed by deactivating, moved one place at a time as the sections are (a refused move loads
// the list again). The form of a new item edits a SectionItemDraft.

#include <cstdint>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"
#include "settings/report_sections/report_sections_rules.hpp"
#include "settings/report_sections/section_item_draft.hpp"

namespace dzr::settings {

class SectionItemsModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The report sections tab makes it for a section")
  /// "Vaste onderdelen — " + the section's title.
  Q_PROPERTY(QString title READ title CONSTANT)
  /// The items' rows (itemId, title: the label, subtitle: the kind, canMoveUp, canMoveDown).
  Q_PROPERTY(dzr::app::RecordListModelBase* items READ itemsValue CONSTANT)

 public:
  explicit SectionItemsModel(ReportSectionDefinition section, QObject* parent = nullptr);

  QString title() const { return sectionItemsTitle(section_.title); }
  std::int64_t sectionId() const { return section_.id.value_or(0); }
  app::RecordListModelBase* itemsValue() { return &rows_; }
  const std::vector<ReportSectionItemDefinition>& items() const { return items_; }

  Q_INVOKABLE void reload() override;
  /// A new, empty form (QML owns it).
  Q_INVOKABLE dzr::settings::SectionItemDraft* newItem();
  /// The form's "Toevoegen": a blank label sends nothing.
  Q_INVOKABLE void add(dzr::settings::SectionItemDraft* draft);
  Q_INVOKABLE void deactivate(qint64 itemId);
  /// step −1: up, +1: down.
  Q_INVOKABLE void move(qint64 itemId, int step);

 private:
  client::Client& client() const;
  void load(bool silent);
  void show();

  ReportSectionDefinition section_;
  std::vector<ReportSectionItemDefinition> items_;
  app::RecordListModel<OrderedRow> rows_;
};

/// The rows of a list ordered by hand, as QML reads them; idName names the id role.
std::vector<app::RecordListModel<OrderedRow>::Role> orderedRowRoles(const QByteArray& idName);

}  // namespace dzr::settings
