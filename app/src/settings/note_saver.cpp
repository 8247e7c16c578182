/*
 * Keeps a send-and-wait cycle per organisation in fields_. save() either starts a call or parks
 * its text; an answer, good or failed, ends in done(), which sends the parked text or leaves the
 * field idle. finish() cuts the callbacks and lets the object live on until no field has a call in
 * flight.
 */
#include "settings/note_saver.hpp"

#include <algorithm>

#include "dzr/client/future.hpp"

namespace dzr::settings {

NoteSaver::NoteSaver(client::Client& client, QObject* parent) : QObject(parent), client_(client) {}

void NoteSaver::save(std::int64_t organizationId, std::optional<std::string> note) {
  Field& field = fields_[organizationId];
  if (field.inFlight) {
    // Overwrites the text parked earlier: with "a" in flight, "ab" and then "abc" lead to one more
    // call, for "abc". The outer optional says that something waits; the inner one may be absent,
    // which ends the agreement.
    field.waiting = std::move(note);
    return;
  }
  send(organizationId, std::move(note));
}

void NoteSaver::dropWaiting(std::int64_t organizationId) {
  if (const auto found = fields_.find(organizationId); found != fields_.end())
    found->second.waiting.reset();
}

bool NoteSaver::busy(std::int64_t organizationId) const {
  const auto found = fields_.find(organizationId);
  return found != fields_.end() && found->second.inFlight;
}

void NoteSaver::finish() {
  finished_ = true;
  onSaved = nullptr;
  onFailed = nullptr;
  deleteWhenIdle();
}

void NoteSaver::send(std::int64_t organizationId, std::optional<std::string> note) {
  fields_[organizationId].inFlight = true;
  client::whenDone(
      client_.organization.setStandingMaterialsNote(organizationId, std::move(note)), this,
      [this, organizationId](Organization organization) {
        // Read before done(), which empties waiting.
        const bool superseded = fields_[organizationId].waiting.has_value();
        // An answer that a newer text waits behind is stale: only the last one is shown.
        if (!superseded && onSaved) onSaved(std::move(organization));
        done(organizationId);
      },
      [this, organizationId](std::exception_ptr error) {
        if (onFailed) onFailed(organizationId, error);
        done(organizationId);
      });
}

void NoteSaver::done(std::int64_t organizationId) {
  Field& field = fields_[organizationId];
  field.inFlight = false;
  // Comes before the deletion check, so a text parked when finish() was called is still sent.
  if (field.waiting) {
    auto next = std::move(*field.waiting);
    field.waiting.reset();
    send(organizationId, std::move(next));
    return;
  }
  if (finished_) deleteWhenIdle();
}

void NoteSaver::deleteWhenIdle() {
  if (std::none_of(fields_.begin(), fields_.end(),
                   [](const auto& entry) { return entry.second.inFlight; })) {
    deleteLater();
  }
}

}  // namespace dzr::settings
