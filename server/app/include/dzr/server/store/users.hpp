// The app_user table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class Users {
 public:
  explicit Users(db::Transaction& tx) : tx_(tx) {}

  std::optional<AppUser> find(std::int64_t id);
  std::optional<std::int64_t> idOfSubject(const std::string& subject);
  /// The id and name of the user who signs in as the subject.
  std::optional<std::pair<std::int64_t, std::string>> idAndNameOfSubject(
      const std::string& subject);
  /// By name.
  std::vector<AppUser> all();

  /// An open invitation (nobody signed in with it yet) to this address, ignoring case.
  std::optional<std::int64_t> openInvitation(const std::string& email);
  /// The open invitation to this address, or the user who signed in with it verified.
  std::optional<AppUser> invitedOrVerified(const std::string& email);

  std::int64_t invite(const std::string& name, const std::string& email);
  /// A new user for a subject; `verifiedEmail` is empty when the provider did not vouch for one.
  std::int64_t create(const std::string& subject, const std::string& name,
                      const std::string& verifiedEmail);
  /// Links an invitation to the subject that signed in with its address verified.
  void link(std::int64_t id, const std::string& subject, const std::string& name,
            const std::string& verifiedEmail);
  /// A later sign-in: the name, and the address only when verified (empty: kept).
  void refresh(std::int64_t id, const std::string& name, const std::string& verifiedEmail);

  std::optional<bool> checklistOverride(std::int64_t id);
  void setChecklistOverride(std::int64_t id, std::optional<bool> override);
  /// With the user's assignments.
  void remove(std::int64_t id);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
