// Internal: one physical database connection, as seen by Database.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dzr/storage/database.hpp"

namespace dzr::db::detail {

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const noexcept = 0;
  virtual void begin(bool readOnly, Isolation isolation) = 0;
  virtual void commit() = 0;
  // Best effort: ends an open transaction, ignoring errors.
  virtual void rollback() noexcept = 0;
  // False when the connection must not go back into the pool (broken link, transaction left open).
  virtual bool reusable() noexcept = 0;
  // Runs one statement in the portable dialect. Appends the result rows to `rows` when given.
  // Returns the number of rows changed.
  virtual std::int64_t run(std::string_view sql, std::span<const Value> params,
                           std::vector<Row>* rows, bool readOnlyTransaction) = 0;
};

}  // namespace dzr::db::detail
