/*
 * Keeps a location's report sections and the rows QML shows for them. A change of the page's
 * location reaches followPage(), which sets loadedFor_ and calls load(); the answer fills
 * sections_, and show() turns that into rows_. create() and deactivate() alter sections_ after the
 * server has answered, while move() alters it first and then sends the order. loadedFor_ ties
 * these together: load() needs it set, and answers to load(), create() and move() are checked
 * against it.
 */
#include "settings/report_sections/report_sections_tab_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "common/entered_text.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"

namespace dzr::settings {

ReportSectionsTabModel::ReportSectionsTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de dagverslag-secties"), parent),
      rows_(orderedRowRoles("sectionId")) {}

client::Client& ReportSectionsTabModel::client() const {
  return app::AppGlobals::current().client();
}

void ReportSectionsTabModel::setPage(LocatiePageModel* page) {
  if (page == page_) return;
  if (page_) disconnect(page_, nullptr, this, nullptr);
  page_ = page;
  if (page_) {
    connect(page_, &LocatiePageModel::currentLocationChanged, this,
            &ReportSectionsTabModel::followPage);
  }
  Q_EMIT pageChanged();
  // The new page may already have a location, and its signal reports later changes alone, so the
  // location is read here at once.
  followPage();
}

bool ReportSectionsTabModel::canAdd() const {
  return page_ && page_->currentLocationId().has_value();
}

void ReportSectionsTabModel::followPage() {
  const auto id = page_ ? page_->currentLocationId() : std::nullopt;
  if (id == loadedFor_) return;
  // Set before load(), which dereferences it and compares the answer with it.
  loadedFor_ = id;
  Q_EMIT pageChanged();  // canAdd
  if (!id) {
    sections_.clear();
    show();
    return;
  }
  load(false);
}

void ReportSectionsTabModel::reload() {
  if (loadedFor_) load(false);
}

void ReportSectionsTabModel::load(bool silent) {
  const std::int64_t locationId = *loadedFor_;
  runLoad(commitWith(client().reportSectionDefinition.forLocation(locationId),
                     [this, locationId](std::vector<ReportSectionDefinition> sections) {
                       // The answer for a location the page has left since is dropped.
                       if (loadedFor_ != locationId) return;
                       sections_ = std::move(sections);
                       show();
                     }),
          silent);
}

void ReportSectionsTabModel::create(const QString& typedTitle) {
  auto title = app::enteredText(typedTitle);
  if (!title || !loadedFor_) return;
  client::whenDone(
      client().reportSectionDefinition.create(*loadedFor_, std::move(*title)), this,
      [this](ReportSectionDefinition section) {
        // The page may have gone to another location while the call ran; the new section then does
        // not belong in this list.
        if (section.locationId != loadedFor_) return;
        sections_.push_back(std::move(section));
        show();
      },
      app::announceActionFailure);
}

void ReportSectionsTabModel::deactivate(qint64 sectionId) {
  client::whenDone(
      client().reportSectionDefinition.setActive(sectionId, false), this,
      [this, sectionId](const ReportSectionDefinition&) {
        // An id that is no longer listed erases nothing, so an answer arriving after a change of
        // location leaves the list as it is.
        std::erase_if(sections_, [&](const auto& section) { return section.id == sectionId; });
        show();
      },
      app::announceActionFailure);
}

// With ids 4, 7, 9, move(7, -1) finds index 1, target 0, and sends 7, 4, 9. Moving 4 up has no
// target and sends nothing.
void ReportSectionsTabModel::move(qint64 sectionId, int step) {
  if (!loadedFor_) return;
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const auto& section) { return section.id == sectionId; });
  if (found == sections_.end()) return;
  const int index = static_cast<int>(found - sections_.begin());
  auto moved = movedOnePlace(sections_, index, step);
  if (!moved) return;
  sections_ = std::move(*moved);
  // A move the view follows keeps the row's buttons, and the keyboard focus on them.
  rows_.moveById(sectionId, index + step);
  show();
  const std::int64_t locationId = *loadedFor_;
  client::whenDone(
      client().reportSectionDefinition.reorder(locationId, idsInOrder(sections_)), this,
      [this, locationId](const std::vector<ReportSectionDefinition>& answered) {
        if (loadedFor_ != locationId) return;
        // Takes over the answered records but keeps the order on screen, so the answer to one move
        // does not undo a later move already shown.
        sections_ = mergedById(std::move(sections_), answered);
        show();
      },
      [this, locationId](const std::exception_ptr& error) {
        app::announceActionFailure(error);
        if (loadedFor_ == locationId) load(true);
      });
}

// The dialog's model gets its own copy of the section and starts loading the items in its
// constructor.
SectionItemsModel* ReportSectionsTabModel::itemsOf(qint64 sectionId) {
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const auto& section) { return section.id == sectionId; });
  if (found == sections_.end()) return nullptr;
  return app::handedToQml(new SectionItemsModel(*found));
}

void ReportSectionsTabModel::show() {
  rows_.replaceInOrder(sectionRows(sections_));
}

}  // namespace dzr::settings
