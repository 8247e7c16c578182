#pragma once
// The lost-and-found register of the shown location: the open and claimed items (and, with
// "Toon opgehaald", the picked-up ones too) in the server's order, reloaded silently on every
// change at the location.
//
// Registering puts the server's answer in front; editing, claiming and picking up put it in
// place of the item with its id. Nothing changes before the answer; a failure is announced as
// "Actie mislukt: …". A picked-up item stays until the next load, also with the filter off.

#include <cstdint>

#include <QtQml/qqmlregistration.h>

#include "common/change_history.hpp"
#include "common/record_list_model.hpp"
#include "location/location_bound_model.hpp"
#include "offline/action_queue.hpp"
#include "voorwerpen/item_drafts.hpp"

namespace dzr::voorwerpen {

class VoorwerpenPageModel : public location::LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The cards' rows (see the role table in the constructor).
  Q_PROPERTY(dzr::app::RecordListModelBase* items READ itemsValue CONSTANT)
  /// "Toon opgehaald": picked-up items are listed too; a change loads the list again.
  Q_PROPERTY(bool showPickedUp READ showPickedUp WRITE setShowPickedUp NOTIFY showPickedUpChanged)
  /// A location is shown, so an item can be registered (the add button).
  Q_PROPERTY(bool canRegister READ canRegister NOTIFY locationChanged)
  /// The history sheet's content; it says ready() when the sheet may open.
  Q_PROPERTY(dzr::app::ChangeHistory* history READ history CONSTANT)

 public:
  explicit VoorwerpenPageModel(QObject* parent = nullptr);

  app::RecordListModelBase* itemsValue() { return &items_; }
  const app::RecordListModel<LostFoundItem>& items() const { return items_; }
  bool showPickedUp() const { return showPickedUp_; }
  void setShowPickedUp(bool show);
  bool canRegister() const { return location() && location()->id; }
  app::ChangeHistory* history() { return &history_; }

  /// Drafts for the dialogs (owned by the caller, or by QML's garbage collector when QML
  /// asked); null without a location, or for an item no longer listed.
  Q_INVOKABLE dzr::voorwerpen::NewItemDraft* newItem();
  Q_INVOKABLE dzr::voorwerpen::NewItemDraft* editItem(qint64 itemId);
  Q_INVOKABLE dzr::voorwerpen::ClaimDraft* claimItem(qint64 itemId);
  Q_INVOKABLE dzr::voorwerpen::PickupDraft* pickUpItem(qint64 itemId);
  /// The dialogs' confirm buttons: the call, then the answer into the list.
  Q_INVOKABLE void saveItem(dzr::voorwerpen::NewItemDraft* draft);
  Q_INVOKABLE void saveClaim(dzr::voorwerpen::ClaimDraft* draft);
  /// A blank name sends nothing.
  Q_INVOKABLE void savePickup(dzr::voorwerpen::PickupDraft* draft);
  /// Fetches the item's change log; the history says ready() when it is in.
  Q_INVOKABLE void showHistory(qint64 itemId);

 Q_SIGNALS:
  void showPickedUpChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
  void clearData() override;

 private:
  /// Sends a change of an item and puts the answer in place of the item with its id.
  void act(QFuture<LostFoundItem> call);
  /// A claim or a pickup: sent now, or queued while the server cannot be reached.
  template <class M>
  void tap(const LostFoundItem& item, M call, const QString& value);
  /// Lays the queued claims and pickups over the items (after a load, when the queue changes).
  void layOverQueued();
  void queuedAnswered(const QString& method, const boost::json::value& result);
  void queuedSettled(const offline::QueuedAction& action);
  template <class Draft>
  Draft* draftFor(qint64 itemId);

  app::RecordListModel<LostFoundItem> items_;
  app::ChangeHistory history_;
  bool showPickedUp_ = false;
};

}  // namespace dzr::voorwerpen
