#pragma once
// The tabs keep the server's records in plain lists and build their cards from them; an
// answer goes into its list by id, as RecordListModel does for lists shown as they are.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dzr::settings {

/// Puts record in place of the one with its id; false when there is none.
template <class T>
bool replaceById(std::vector<T>& records, T record) {
  const auto at = std::find_if(records.begin(), records.end(),
                               [&](const T& r) { return r.id && r.id == record.id; });
  if (at == records.end()) return false;
  *at = std::move(record);
  return true;
}

/// Puts record in place of the one with its id, or at the end.
template <class T>
void replaceOrAppend(std::vector<T>& records, T record) {
  if (!replaceById(records, record)) records.push_back(std::move(record));
}

/// False when there is no record with that id.
template <class T>
bool removeById(std::vector<T>& records, std::int64_t id) {
  return std::erase_if(records, [&](const T& r) { return r.id == id; }) > 0;
}

template <class T>
const T* findById(const std::vector<T>& records, std::int64_t id) {
  const auto at =
      std::find_if(records.begin(), records.end(), [&](const T& r) { return r.id == id; });
  return at == records.end() ? nullptr : &*at;
}

}  // namespace dzr::settings
