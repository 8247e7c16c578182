/*
 * Feeds the lost-and-found list and carries out what its dialogs decide. fetch() fills items_, the
 * dialog methods hand out drafts, and the save methods take a draft's result. Registrations and
 * edits go straight to the client and touch the list only when the answer arrives. Claims and
 * pickups go through the shared offline queue instead; its signals bring the list up to date, and
 * queued ones are laid over the rows again after each load.
 */
#include "voorwerpen/voorwerpen_page_model.hpp"

#include <QColor>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "offline/offline_actions.hpp"
#include "voorwerpen/voorwerpen_rules.hpp"

namespace dzr::voorwerpen {

namespace {

/// The entity type of an item in the change log.
constexpr const char* kEntityType = "lost_found_item";

using app::handedToQml;

/// A claim or pickup of the item waits for the connection.
bool waiting(const LostFoundItem& item) {
  // The id is tested first because the queue is searched by it; an item without one never counts
  // as waiting.
  const auto& queue = app::AppGlobals::current().offlineActions();
  return item.id && (queue.waiting("lostFound.claim", *item.id) ||
                     queue.waiting("lostFound.pickup", *item.id));
}

}  // namespace

VoorwerpenPageModel::VoorwerpenPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Voorwerpen"), parent),
      items_({
          {"itemId",
           [](const LostFoundItem& i) { return QVariant::fromValue<qint64>(i.id.value_or(0)); }},
          {"description",
           [](const LostFoundItem& i) { return QString::fromStdString(i.itemDescription); }},
          {"statusText",
           [](const LostFoundItem& i) {
             // The suffix comes from the queue and not from the item, so this text can change
             // while the item stays the same. layOverQueued() therefore announces changed roles
             // for the whole list at its end.
             return waiting(i)
                        ? statusLook(i.status).text + QStringLiteral(" · Wacht op verbinding")
                        : statusLook(i.status).text;
           }},
          {"statusColor",
           [](const LostFoundItem& i) {
             // fromRgba keeps the alpha part of the colour, which QColor's constructor from a QRgb
             // would drop.
             return QVariant::fromValue(QColor::fromRgba(statusLook(i.status).color));
           }},
          {"foundLine", [](const LostFoundItem& i) { return foundLine(i); }},
          {"notes", [](const LostFoundItem& i) { return notesText(i); }},
          {"claimLine", [](const LostFoundItem& i) { return claimLine(i); }},
          {"pickupNoteLine", [](const LostFoundItem& i) { return pickupNoteLine(i); }},
          {"pickedUpLine", [](const LostFoundItem& i) { return pickedUpLine(i); }},
          {"canClaim", [](const LostFoundItem& i) { return canClaim(i.status); }},
          {"canPickUp", [](const LostFoundItem& i) { return canPickUp(i.status); }},
      }) {
  keepOffline(QStringLiteral("voorwerpen"));
  // A reload brings the server's values: the queued claims and pickups are laid over them.
  connect(this, &LocationBoundModel::loaded, this, &VoorwerpenPageModel::layOverQueued);
  // The queue is shared by the process, so its signals also report calls that have nothing to do
  // with this page; the two slots for answers filter by method name.
  auto& queue = app::AppGlobals::current().offlineActions();
  connect(&queue, &offline::OfflineActions::changed, this, &VoorwerpenPageModel::layOverQueued);
  connect(&queue, &offline::OfflineActions::answered, this, &VoorwerpenPageModel::queuedAnswered);
  connect(&queue, &offline::OfflineActions::settled, this, &VoorwerpenPageModel::queuedSettled);
}

void VoorwerpenPageModel::setShowPickedUp(bool show) {
  if (show == showPickedUp_) return;
  // The flag must be set before reload(), because fetch() reads it for both the cache key and the
  // request.
  showPickedUp_ = show;
  Q_EMIT showPickedUpChanged();
  reload();
}

QFuture<VoorwerpenPageModel::Commit> VoorwerpenPageModel::fetch(const Location& location) {
  // The two views have their own cache keys, so the list with picked-up items is never stored
  // under the key of the open one. The location must have an id here.
  return cached(
      showPickedUp_ ? "items:all" : "items:open",
      [&] { return client().lostFound.forLocation(*location.id, showPickedUp_); },
      [this](std::vector<LostFoundItem> items) { items_.replaceInOrder(std::move(items)); });
}

void VoorwerpenPageModel::clearData() {
  items_.replaceInOrder({});
}

NewItemDraft* VoorwerpenPageModel::newItem() {
  if (!canRegister()) return nullptr;
  return handedToQml(new NewItemDraft(app::nowAsUtc()));
}

NewItemDraft* VoorwerpenPageModel::editItem(qint64 itemId) {
  const LostFoundItem* item = items_.find(itemId);
  if (!item) return nullptr;
  return handedToQml(new NewItemDraft(*item, app::nowAsUtc()));
}

template <class Draft>
Draft* VoorwerpenPageModel::draftFor(qint64 itemId) {
  // Only the presence of the item is checked here; whether its status allows the step is up to the
  // caller.
  if (!items_.find(itemId)) return nullptr;
  return handedToQml(new Draft(itemId));
}

ClaimDraft* VoorwerpenPageModel::claimItem(qint64 itemId) {
  const LostFoundItem* item = items_.find(itemId);
  // The status is the one in the list, with queued taps laid over it. An item whose claim still
  // waits for the connection is thus judged as claimed.
  if (!item || !canClaim(item->status)) return nullptr;
  return draftFor<ClaimDraft>(itemId);
}

PickupDraft* VoorwerpenPageModel::pickUpItem(qint64 itemId) {
  const LostFoundItem* item = items_.find(itemId);
  if (!item || !canPickUp(item->status)) return nullptr;
  return draftFor<PickupDraft>(itemId);
}

void VoorwerpenPageModel::saveItem(NewItemDraft* draft) {
  if (!draft || !draft->canSave()) return;
  // Everything is taken now: the dialog and its draft may be gone before the answer.
  ItemResult r = draft->result();
  auto& lostFound = client().lostFound;
  // The presence of an id, not its value, separates an edit from a registration. An edited item
  // keeps its own date, and the present moment stands in when it has none.
  if (const auto itemId = draft->itemId()) {
    act(lostFound.update(*itemId, draft->date().value_or(app::nowAsUtc()), std::move(r.zaal),
                         std::move(r.employeeName), std::move(r.itemDescription),
                         std::move(r.notes), std::move(r.mNumber)));
    return;
  }
  // Asked again although newItem() did so too: the answer may have changed while the dialog was
  // open.
  if (!canRegister()) return;
  client::whenDone(
      lostFound.create(*location()->id, app::nowAsUtc(), std::move(r.employeeName),
                       std::move(r.itemDescription), std::move(r.zaal), std::move(r.notes),
                       std::move(r.mNumber)),
      this, [this](LostFoundItem item) { items_.prepend(std::move(item)); },
      app::announceActionFailure);
}

void VoorwerpenPageModel::saveClaim(ClaimDraft* draft) {
  if (!draft || !draft->canSave()) return;
  ClaimResult r = draft->result();
  // Looked up again because a reload may have removed the item while the dialog was open; then
  // nothing is queued. The status sent along is the one the list has now, not the one from when
  // the dialog opened.
  const LostFoundItem* item = items_.find(draft->itemId());
  if (!item) return;
  tap(*item,
      api::lostFound::claim{draft->itemId(), std::move(r.name), std::move(r.contact),
                            std::move(r.pickupNote), item->status},
      QStringLiteral("Geclaimd"));
}

void VoorwerpenPageModel::savePickup(PickupDraft* draft) {
  if (!draft || !draft->canSave()) return;
  auto name = draft->result();
  // canSave() also accepts a blank name, so this is the check that stops it: a name of only spaces
  // gives no result and nothing is queued.
  if (!name) return;
  const LostFoundItem* item = items_.find(draft->itemId());
  if (!item) return;
  tap(*item, api::lostFound::pickup{draft->itemId(), std::move(*name), item->status},
      QStringLiteral("Opgehaald"));
}

void VoorwerpenPageModel::showHistory(qint64 itemId) {
  const LostFoundItem* item = items_.find(itemId);
  // The history is asked for by location as well as by item, so without a location id there is
  // nothing to request.
  if (!item || !location() || !location()->id) return;
  history_.show(client().changeLog.forEntity(*location()->id, kEntityType, itemId),
                historyTitle(*item));
}

template <class M>
void VoorwerpenPageModel::tap(const LostFoundItem& item, M call, const QString& value) {
  // The value 0 stands for a missing location; the tap is handed to the queue all the same.
  const std::int64_t locationId = location() && location()->id ? *location()->id : 0;
  app::AppGlobals::current().offlineActions().tap(
      locationId, std::move(call),
      QStringLiteral("Voorwerp · ") + QString::fromStdString(item.itemDescription), value);
}

// Claims go first and pickups second, so the later step wins. An item with both queued ends as
// pickedUp and still shows the name and contact of its claim. Queued calls for items outside the
// list are skipped. This only lays values on: a call that has left the queue is not undone here,
// its row changes through queuedAnswered(), queuedSettled() or a reload.
void VoorwerpenPageModel::layOverQueued() {
  const auto& queue = app::AppGlobals::current().offlineActions();
  for (const auto& call : queue.queued<api::lostFound::claim>()) {
    const LostFoundItem* item = items_.find(call.itemId);
    if (!item) continue;
    // The row is changed on a copy and put back through patchById(), as find() gives read-only
    // access.
    LostFoundItem patched = *item;
    patched.status = LostFoundStatus::claimed;
    patched.claimedByName = call.claimedByName;
    patched.claimedByContact = call.claimedByContact;
    patched.pickupNote = call.pickupNote;
    items_.patchById(std::move(patched));
  }
  for (const auto& call : queue.queued<api::lostFound::pickup>()) {
    const LostFoundItem* item = items_.find(call.itemId);
    if (!item) continue;
    LostFoundItem patched = *item;
    patched.status = LostFoundStatus::pickedUp;
    patched.pickedUpByEmployeeName = call.pickedUpByEmployeeName;
    items_.patchById(std::move(patched));
  }
  items_.rolesChangedEverywhere({});  // the marks of taps that went out or were let go
}

void VoorwerpenPageModel::queuedAnswered(const QString& method, const boost::json::value& result) {
  if (method != u"lostFound.claim" && method != u"lostFound.pickup") return;
  try {
    // The answer is the complete item, so it replaces the values that layOverQueued() had filled
    // in. If it cannot be decoded, the row stays as it is.
    items_.patchById(decodeAs<LostFoundItem>(result));
  } catch (const std::exception&) {
  }
}

void VoorwerpenPageModel::queuedSettled(const offline::QueuedAction& action) {
  if (action.method != "lostFound.claim" && action.method != "lostFound.pickup") return;
  try {
    const auto refusal = decodeAs<AppException>(action.refusal);
    // at() and as_int64() throw when the id is missing or of another kind; the catch below then
    // leaves the list alone.
    const LostFoundItem* item = items_.find(action.arguments.as_object().at("itemId").as_int64());
    if (!item || !refusal.conflict) return;
    LostFoundItem patched = *item;
    // A refusal with a conflict carries the current status, and only that is copied to the row. A
    // refusal without one changes nothing.
    patched.status = decodeAs<LostFoundStatus>(boost::json::value(refusal.conflict->current));
    items_.patchById(std::move(patched));
  } catch (const std::exception&) {
  }
}

// Used for edits, which are sent at once; claims and pickups take the way through tap().
void VoorwerpenPageModel::act(QFuture<LostFoundItem> call) {
  // An item a reload took away meanwhile is not brought back.
  client::whenDone(
      call, this, [this](LostFoundItem item) { items_.patchById(std::move(item)); },
      app::announceActionFailure);
}

}  // namespace dzr::voorwerpen
