#include "app/src/calls/call_context.hpp"

namespace dzr::server {

std::int64_t CallContext::userId() const {
  if (!userId_) throw std::logic_error("this call has no registered user");
  return *userId_;
}

void CallContext::authorizeAt(std::int64_t locationId) {
  if (!rule_.allowsAt(access_, locationId)) throw Forbidden();
  authorized_ = true;
}

void CallContext::authorizeEverywhere() {
  const bool allowed = std::any_of(rule_.keys.begin(), rule_.keys.end(), [&](std::string_view key) {
    return access_.hasEverywhere(key);
  });
  if (!allowed && !access_.superadmin) throw Forbidden();
  authorized_ = true;
}

void CallContext::requireSuperadmin() {
  if (!access_.superadmin) throw Forbidden();
  authorized_ = true;
}

void CallContext::changed(std::int64_t locationId) {
  tx.notify(kLocationChangedChannel, std::to_string(locationId));
}

void CallContext::changedEverywhere() {
  for (const db::Row& row : tx.query("SELECT id FROM location")) changed(row.int64(0));
}

}  // namespace dzr::server
