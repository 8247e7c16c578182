#include "dzr/storage/value.hpp"

namespace dzr::db {

std::string_view Value::typeName() const noexcept {
  switch (v_.index()) {
    case 0:
      return "NULL";
    case 1:
      return "integer";
    case 2:
      return "real";
    default:
      return "text";
  }
}

const Value& Row::at(std::size_t i) const {
  if (i >= values_.size()) {
    throw StorageError(ErrorKind::typeMismatch, "column " + std::to_string(i) +
                                                    " does not exist: the row has " +
                                                    std::to_string(values_.size()) + " columns");
  }
  return values_[i];
}

std::string_view Row::columnName(std::size_t i) const {
  if (columns_ && i < columns_->size()) return (*columns_)[i];
  return {};
}

void Row::mismatch(std::size_t i, std::string_view expected) const {
  std::string message = "column " + std::to_string(i);
  if (auto name = columnName(i); !name.empty()) message += " (" + std::string(name) + ")";
  message += " holds ";
  message += at(i).typeName();
  message += ", expected ";
  message += expected;
  throw StorageError(ErrorKind::typeMismatch, message);
}

std::int64_t Row::int64(std::size_t i) const {
  if (auto* v = std::get_if<std::int64_t>(&at(i).variant())) return *v;
  mismatch(i, "an integer");
}

std::optional<std::int64_t> Row::optionalInt64(std::size_t i) const {
  if (isNull(i)) return std::nullopt;
  return int64(i);
}

const std::string& Row::text(std::size_t i) const {
  if (auto* v = std::get_if<std::string>(&at(i).variant())) return *v;
  mismatch(i, "a text");
}

std::optional<std::string> Row::optionalText(std::size_t i) const {
  if (isNull(i)) return std::nullopt;
  return text(i);
}

double Row::real(std::size_t i) const {
  const auto& v = at(i).variant();
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  mismatch(i, "a number");
}

std::optional<double> Row::optionalReal(std::size_t i) const {
  if (isNull(i)) return std::nullopt;
  return real(i);
}

bool Row::boolean(std::size_t i) const {
  if (auto* v = std::get_if<std::int64_t>(&at(i).variant()); v && (*v == 0 || *v == 1)) {
    return *v == 1;
  }
  mismatch(i, "a boolean (0 or 1)");
}

std::optional<bool> Row::optionalBoolean(std::size_t i) const {
  if (isNull(i)) return std::nullopt;
  return boolean(i);
}

}  // namespace dzr::db
