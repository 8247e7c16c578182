/*
 * Manages all locations, archived ones included, and carries out the edits made on their cards.
 * locations_ holds the records, and cards_ is rebuilt from it by show() after each change. Edits
 * of an existing location share one path: change() waits for the server, then applyUpdate() stores
 * the returned record, refreshes the cards and tells the page. A refused or failed edit emits
 * changeRefused() with the location's id and leaves the records alone.
 */
#include "settings/locations/locations_tab_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "auth/permissions.hpp"
#include "common/entered_text.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "settings/locatie_page_rules.hpp"
#include "settings/locations/locations_rules.hpp"

namespace dzr::settings {

// The switches and times go through the rules' functions rather than the raw fields, so a card
// shows the default where a record has no value.
LocationsTabModel::LocationsTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de locaties"), parent),
      cards_({
          {"locationId",
           [](const Location& l) { return QVariant::fromValue<qint64>(l.id.value_or(0)); }},
          {"name", [](const Location& l) { return QString::fromStdString(l.name); }},
          {"active", [](const Location& l) { return l.active; }},
          // ListView sections take text: the archived cards are the group "archived".
          {"group",
           [](const Location& l) {
             return l.active ? QStringLiteral("active") : QStringLiteral("archived");
           }},
          {"offersDinner", [](const Location& l) { return offersDinner(l); }},
          {"openOnSaturday", [](const Location& l) { return openOnSaturday(l); }},
          {"requireSetupChecklist", [](const Location& l) { return requiresSetupChecklist(l); }},
          {"requireInspection", [](const Location& l) { return requiresInspection(l); }},
          {"setupLeadMinutes",
           [](const Location& l) { return QVariant::fromValue<qint64>(setupLeadMinutes(l)); }},
          {"setupMinutes",
           [](const Location& l) { return QVariant::fromValue<qint64>(setupMinutes(l)); }},
      }) {
  // canAdd() is computed on each read, so QML has to be told when the user's access changes.
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &LocationsTabModel::canAddChanged);
  reload();
}

client::Client& LocationsTabModel::client() const {
  return app::AppGlobals::current().client();
}

void LocationsTabModel::setPage(LocatiePageModel* page) {
  if (page == page_) return;
  page_ = page;
  Q_EMIT pageChanged();
}

bool LocationsTabModel::canAdd() const {
  // Adding asks for the permission everywhere, while the page itself is offered to someone who has
  // it anywhere.
  return auth::hasPermissionEverywhere("instellingen");
}

void LocationsTabModel::reload() {
  // listAll() rather than the page's list(), because this tab shows archived locations too.
  runLoad(commitWith(client().location.listAll(),
                     [this](std::vector<Location> all) {
                       locations_ = std::move(all);
                       show();
                     }),
          false);
}

// Makes the same request and stores the same result as reload(); only the last argument of
// runLoad() differs.
void LocationsTabModel::refresh() {
  runLoad(commitWith(client().location.listAll(),
                     [this](std::vector<Location> all) {
                       // Replaces every record, so pointers from find() taken earlier are no
                       // longer valid.
                       locations_ = std::move(all);
                       show();
                     }),
          true);
}

// The pointer leads into locations_ and holds only until that list changes. Use it before
// returning to the event loop and don't keep it in a callback.
const Location* LocationsTabModel::find(qint64 locationId) const {
  const auto found = std::find_if(locations_.begin(), locations_.end(),
                                  [&](const Location& l) { return l.id == locationId; });
  return found == locations_.end() ? nullptr : &*found;
}

QString LocationsTabModel::nameOf(qint64 locationId) const {
  const Location* location = find(locationId);
  return location ? QString::fromStdString(location->name) : QString();
}

void LocationsTabModel::create(const QString& typedName) {
  auto name = app::enteredText(typedName);
  // Without a usable name no request is made.
  if (!name) return;
  client::whenDone(
      client().location.create(std::move(*name)), this,
      [this](Location created) {
        // Stores a copy, because the page gets the same record below.
        locations_.push_back(created);
        // Sorted by the same rule as the page's list, so both show the active locations in the
        // same order after an addition.
        sortByName(locations_);
        show();
        // Comes last, when this tab's own list and cards are already up to date. Without a page
        // the tab works on its own.
        if (page_) page_->locationCreated(created);
      },
      app::announceActionFailure);
}

void LocationsTabModel::rename(qint64 locationId, const QString& typedName) {
  const Location* location = find(locationId);
  if (!location) return;
  // The typed text is compared with the stored name, and no value means there is nothing to
  // rename.
  auto name = app::renamedTo(typedName, location->name);
  if (!name) return;
  change(locationId, client().location.rename(locationId, std::move(*name)));
}

void LocationsTabModel::setActive(qint64 locationId, bool active) {
  // An archived location stays in this tab's list and moves to the archived group, while the page
  // drops it from its own.
  change(locationId, client().location.setActive(locationId, active));
}

void LocationsTabModel::setOffersDinner(qint64 locationId, bool offersDinner) {
  // No comparison with the stored value, so each call makes a request.
  change(locationId, client().location.setOffersDinner(locationId, offersDinner));
}

void LocationsTabModel::setOpenOnSaturday(qint64 locationId, bool openOnSaturday) {
  change(locationId, client().location.setOpenOnSaturday(locationId, openOnSaturday));
}

void LocationsTabModel::setRequireSetupChecklist(qint64 locationId, bool required) {
  change(locationId, client().location.setRequireSetupChecklist(locationId, required));
}

void LocationsTabModel::setRequireInspection(qint64 locationId, bool required) {
  change(locationId, client().location.setRequireInspection(locationId, required));
}

void LocationsTabModel::setSetupTimes(qint64 locationId, const QString& leadMinutes,
                                      const QString& setupMinutesText) {
  const Location* location = find(locationId);
  if (!location) return;
  // Checked before any request: if either field is wrong, neither time is sent.
  if (const auto problem = setupTimesProblem(leadMinutes, setupMinutesText)) {
    app::Notifier::instance().show(*problem);
    // The same signal as for a failed call, so the view handles both in one place.
    Q_EMIT changeRefused(locationId);
    return;
  }
  // Safe to dereference only because setupTimesProblem() found nothing wrong with these same two
  // texts.
  const std::int64_t lead = *typedSetupMinutes(leadMinutes);
  const std::int64_t minutes = *typedSetupMinutes(setupMinutesText);
  // Compares with the times as shown, defaults included. Confirming the default times on a
  // location that has none stored therefore sends nothing.
  if (lead == setupLeadMinutes(*location) && minutes == setupMinutes(*location)) return;
  change(locationId, client().location.setSetupTimes(locationId, lead, minutes));
}

// The id is passed along because a failed call brings no location, and changeRefused() has to name
// the card. The call is already under way when it gets here; this only attaches what happens next.
void LocationsTabModel::change(qint64 locationId, QFuture<Location> call) {
  client::whenDone(
      call, this, [this](Location location) { applyUpdate(location); },
      [this, locationId](const std::exception_ptr& error) {
        app::announceActionFailure(error);
        Q_EMIT changeRefused(locationId);
      });
}

void LocationsTabModel::applyUpdate(const Location& location) {
  auto at = std::find_if(locations_.begin(), locations_.end(),
                         [&](const Location& l) { return l.id == location.id; });
  // The page isn't told either in that case.
  if (at == locations_.end()) return;  // a reload that finished first took it away
  *at = location;
  // The whole order is worked out again, since a change of active moves the card to the other
  // group.
  show();
  if (page_) page_->locationUpdated(location);
}

void LocationsTabModel::show() {
  // locations_ keeps its own order; only the copy made for the cards is grouped.
  cards_.replaceInOrder(cardOrder(locations_));
}

}  // namespace dzr::settings
