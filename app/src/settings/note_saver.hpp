#pragma once
// Saves the agreement notes that a card sends on every keystroke, with at most one call in
// flight per organisation: a text typed while a save is under way waits, and only the latest
// waiting text is sent when the call returns. So the server never stores a stale prefix last,
// whatever order the answers come in.
//
// It lives beside the client (a child of the process-wide values), not in the tab: a tab closed
// right after the last keystroke still has its latest text sent. The tab takes the answers
// through its callbacks while it lives and calls finish() when it goes.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QObject>

#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::settings {

class NoteSaver : public QObject {
  Q_OBJECT

 public:
  NoteSaver(client::Client& client, QObject* parent);

  /// The answer of a field's latest save (none newer waiting), and a failed save.
  std::function<void(Organization)> onSaved;
  std::function<void(std::int64_t organizationId, std::exception_ptr)> onFailed;

  /// Sends the note now, or after the call in flight for that organisation (replacing any text
  /// that waited). No note ends the agreement.
  void save(std::int64_t organizationId, std::optional<std::string> note);
  /// Forgets a text that waits: the field has nothing to store right now.
  void dropWaiting(std::int64_t organizationId);
  bool busy(std::int64_t organizationId) const;
  /// The tab is gone: no more callbacks; the saver deletes itself once its calls are done.
  void finish();

 private:
  struct Field {
    bool inFlight = false;
    std::optional<std::optional<std::string>> waiting;
  };

  void send(std::int64_t organizationId, std::optional<std::string> note);
  void done(std::int64_t organizationId);
  void deleteWhenIdle();

  client::Client& client_;
  std::map<std::int64_t, Field> fields_;
  bool finished_ = false;
};

}  // namespace dzr::settings
