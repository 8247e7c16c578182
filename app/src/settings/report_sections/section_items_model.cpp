/*
 * Loads and edits the fixed items of one section for its dialog. The section is copied in at
 * construction and its id goes with the load, create and reorder calls. Answers land in items_,
 * and show() derives rows_ from it, so a change to items_ must be followed by show(). Adding and
 * deactivating wait for the server, while a move shows first and is corrected by a new load if
 * refused.
 */
#include "settings/report_sections/section_items_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "common/entered_text.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"

namespace dzr::settings {

namespace {

// The position is an int because movedOnePlace() adds a signed step to it.
template <class T>
std::optional<int> indexOf(const std::vector<T>& list, qint64 id) {
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const T& entry) { return entry.id == id; });
  if (found == list.end()) return std::nullopt;
  return static_cast<int>(found - list.begin());
}

}  // namespace

// Shared by the sections tab and the items dialog, which differ in the name of the id role. An
// entry without an id reads as 0.
std::vector<app::RecordListModel<OrderedRow>::Role> orderedRowRoles(const QByteArray& idName) {
  return {
      {idName, [](const OrderedRow& r) { return QVariant::fromValue<qint64>(r.id.value_or(0)); }},
      {"title", [](const OrderedRow& r) { return r.title; }},
      {"subtitle", [](const OrderedRow& r) { return r.subtitle; }},
      {"canMoveUp", [](const OrderedRow& r) { return r.canMoveUp; }},
      {"canMoveDown", [](const OrderedRow& r) { return r.canMoveDown; }},
  };
}

SectionItemsModel::SectionItemsModel(ReportSectionDefinition section, QObject* parent)
    : PageViewModel(QStringLiteral("de vaste onderdelen"), parent),
      section_(std::move(section)),
      rows_(orderedRowRoles("itemId")) {
  // Runs last because the request needs section_, which the initialiser list has filled by then.
  reload();
}

client::Client& SectionItemsModel::client() const {
  return app::AppGlobals::current().client();
}

void SectionItemsModel::reload() {
  load(false);
}

void SectionItemsModel::load(bool silent) {
  // No check for a late answer from another section is needed here: section_ is not reassigned
  // after construction.
  runLoad(commitWith(client().reportSectionItemDefinition.forSection(sectionId()),
                     [this](std::vector<ReportSectionItemDefinition> items) {
                       items_ = std::move(items);
                       show();
                     }),
          silent);
}

SectionItemDraft* SectionItemsModel::newItem() {
  return app::handedToQml(new SectionItemDraft);
}

void SectionItemsModel::add(SectionItemDraft* draft) {
  if (!draft) return;
  auto label = app::enteredText(draft->label());
  if (!label) return;
  // Label and kind are taken from the draft before the call, and the callbacks do not capture it,
  // so they do not depend on the form still existing.
  client::whenDone(
      client().reportSectionItemDefinition.create(sectionId(), std::move(*label), draft->kind()),
      this,
      [this](ReportSectionItemDefinition item) {
        items_.push_back(std::move(item));
        show();
      },
      app::announceActionFailure);
}

void SectionItemsModel::deactivate(qint64 itemId) {
  client::whenDone(
      client().reportSectionItemDefinition.setActive(itemId, false), this,
      [this, itemId](const ReportSectionItemDefinition&) {
        // The item goes after the server's answer, so a failed call leaves it listed. show() then
        // renews the buttons: with the last item gone, the one before it can no longer move down.
        std::erase_if(items_, [&](const auto& item) { return item.id == itemId; });
        show();
      },
      app::announceActionFailure);
}

void SectionItemsModel::move(qint64 itemId, int step) {
  const auto index = indexOf(items_, itemId);
  if (!index) return;
  auto moved = movedOnePlace(items_, *index, step);
  if (!moved) return;
  items_ = std::move(*moved);
  // A move the view follows keeps the row's buttons, and the keyboard focus on them.
  rows_.moveById(itemId, *index + step);
  show();
  // items_ already has the new order here, so the ids sent match what is on screen.
  client::whenDone(
      client().reportSectionItemDefinition.reorder(sectionId(), idsInOrder(items_)), this,
      [this](const std::vector<ReportSectionItemDefinition>& answered) {
        items_ = mergedById(std::move(items_), answered);
        show();
      },
      [this](const std::exception_ptr& error) {
        app::announceActionFailure(error);
        // The refused order is still in items_, and this load replaces it with the server's list.
        load(true);
      });
}

void SectionItemsModel::show() {
  rows_.replaceInOrder(itemRows(items_));
}

}  // namespace dzr::settings
