// Values, result rows and errors of the storage layer.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace dzr::db {

// Which database engine a Database talks to.
enum class Dialect { sqlite, postgresql };

enum class ErrorKind {
  general,              // anything else: syntax, unknown table, wrong parameter count, ...
  conflict,             // busy/locked, serialization failure, deadlock: may succeed when run again
  uniqueViolation,      // unique or primary key constraint
  foreignKeyViolation,  // foreign key constraint
  constraintViolation,  // NOT NULL, CHECK and other constraints
  connection,           // the database cannot be reached or the link broke
  outcomeUnknown,       // the link broke during COMMIT: the transaction may or may not have taken
                        // effect
  notFound,             // queryOne found no row
  typeMismatch,         // a column holds another type than the getter asks for
};

class StorageError : public std::runtime_error {
 public:
  StorageError(ErrorKind kind, const std::string& message, std::string code = {})
      : std::runtime_error(message), kind_(kind), code_(std::move(code)) {}
  ErrorKind kind() const noexcept { return kind_; }
  // SQLSTATE on PostgreSQL, the extended result code on SQLite; empty when none applies.
  const std::string& code() const noexcept { return code_; }

 private:
  ErrorKind kind_;
  std::string code_;
};

// One SQL value. Booleans are stored as the integers 0 and 1, timestamps as microseconds since
// the epoch (UTC). An empty std::optional becomes NULL.
class Value {
 public:
  using Variant = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(std::nullopt_t) noexcept {}
  Value(bool b) noexcept : v_(std::int64_t{b ? 1 : 0}) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
      Value(T i)
      : v_(checked(i)) {}
  Value(double d) noexcept : v_(d) {}
  Value(float f) noexcept : v_(static_cast<double>(f)) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  template <class T>
  Value(const std::optional<T>& o) {
    if (o) *this = Value(*o);
  }

  bool isNull() const noexcept { return std::holds_alternative<std::nullptr_t>(v_); }
  const Variant& variant() const noexcept { return v_; }
  // "NULL", "integer", "real" or "text".
  std::string_view typeName() const noexcept;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  template <class T>
  static std::int64_t checked(T i) {
    if (!std::in_range<std::int64_t>(i)) throw std::out_of_range("integer does not fit in 64 bits");
    return static_cast<std::int64_t>(i);
  }
  Variant v_;
};

// Values bound to the `?` placeholders of a statement, in order.
using Params = std::vector<Value>;

// One result row. Columns are addressed by index; the typed getters throw
// StorageError(typeMismatch) when the value has another type, naming the column.
class Row {
 public:
  Row(std::vector<Value> values, std::shared_ptr<const std::vector<std::string>> columns)
      : values_(std::move(values)), columns_(std::move(columns)) {}

  std::size_t size() const noexcept { return values_.size(); }
  const Value& at(std::size_t i) const;
  std::string_view columnName(std::size_t i) const;
  const std::vector<Value>& values() const noexcept { return values_; }

  bool isNull(std::size_t i) const { return at(i).isNull(); }
  std::int64_t int64(std::size_t i) const;
  std::optional<std::int64_t> optionalInt64(std::size_t i) const;
  const std::string& text(std::size_t i) const;
  std::optional<std::string> optionalText(std::size_t i) const;
  // Integers are accepted and converted.
  double real(std::size_t i) const;
  std::optional<double> optionalReal(std::size_t i) const;
  // Only the integers 0 and 1 are booleans.
  bool boolean(std::size_t i) const;
  std::optional<bool> optionalBoolean(std::size_t i) const;

 private:
  [[noreturn]] void mismatch(std::size_t i, std::string_view expected) const;
  std::vector<Value> values_;
  std::shared_ptr<const std::vector<std::string>> columns_;
};

}  // namespace dzr::db
