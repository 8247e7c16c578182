#pragma once
// The "Dagverslag-secties" tab: the report sections of the page's current location in their
// order, loaded again whenever the page's location becomes another one. A section is added at
// the end, removed by deactivating it, and moved one place at a time: the new order shows at
// once and is sent whole; a refused move is announced and the list loaded again, so the screen
// never keeps an order the server did not take.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>

#include "common/page_view_model.hpp"
#include "common/record_list_model.hpp"
#include "dzr/protocol/models.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/report_sections/report_sections_rules.hpp"
#include "settings/report_sections/section_items_model.hpp"

namespace dzr::settings {

class ReportSectionsTabModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(dzr::settings::LocatiePageModel* page READ page WRITE setPage NOTIFY pageChanged)
  /// The sections' rows (sectionId, title, canMoveUp, canMoveDown).
  Q_PROPERTY(dzr::app::RecordListModelBase* sections READ sectionsValue CONSTANT)
  /// A section can be added only to a location.
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY pageChanged)

 public:
  explicit ReportSectionsTabModel(QObject* parent = nullptr);

  LocatiePageModel* page() const { return page_; }
  void setPage(LocatiePageModel* page);
  app::RecordListModelBase* sectionsValue() { return &rows_; }
  const std::vector<ReportSectionDefinition>& sections() const { return sections_; }
  bool canAdd() const;

  /// Loads the current location's sections, with the spinner.
  Q_INVOKABLE void reload() override;

  /// The text dialog's result as typed: a blank title sends nothing.
  Q_INVOKABLE void create(const QString& typedTitle);
  Q_INVOKABLE void deactivate(qint64 sectionId);
  /// step −1: "Omhoog", +1: "Omlaag".
  Q_INVOKABLE void move(qint64 sectionId, int step);
  /// The fixed items of a section, for its dialog (QML owns it); null for a section not listed.
  Q_INVOKABLE dzr::settings::SectionItemsModel* itemsOf(qint64 sectionId);

 Q_SIGNALS:
  void pageChanged();

 private:
  client::Client& client() const;
  /// Loads when the page's location is another than the one loaded for.
  void followPage();
  void load(bool silent);
  void show();

  QPointer<LocatiePageModel> page_;
  std::optional<std::int64_t> loadedFor_;
  std::vector<ReportSectionDefinition> sections_;
  app::RecordListModel<OrderedRow> rows_;
};

}  // namespace dzr::settings
