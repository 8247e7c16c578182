// The box_agenda_entry table with the barcodes of its boxes (box_barcode).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// A barcode already on another entry, and that entry's M-number.
struct BarcodeInUse {
  std::string code;
  std::string mNumber;
};

class Boxes {
 public:
  explicit Boxes(db::Transaction& tx) : tx_(tx) {}

  /// The location of an entry, so that rights can be checked before it is read.
  std::optional<std::int64_t> locationOf(std::int64_t id);
  std::optional<BoxAgendaEntryOverview> find(std::int64_t id);
  /// The location's entries on days in [from, to] (each bound optional; calendar days), whose
  /// M-number, organisation or a barcode contains `query` ignoring case (when given); by date,
  /// then M-number.
  std::vector<BoxAgendaEntryOverview> search(std::int64_t locationId, std::optional<DateTime> from,
                                             std::optional<DateTime> to,
                                             const std::optional<std::string>& query);
  /// The entry of the location with exactly this code; the latest by date when several.
  std::optional<BoxAgendaEntryOverview> byBarcode(std::int64_t locationId, const std::string& code);
  /// The first of `codes` held by an entry of the location dated `fromDay` or later, other than
  /// `except`.
  std::optional<BarcodeInUse> codeInUse(std::int64_t locationId,
                                        const std::vector<std::string>& codes, DateTime fromDay,
                                        std::optional<std::int64_t> except);

  /// Stores the entry (its id is ignored) with its barcodes; returns the new id.
  std::int64_t create(const BoxAgendaEntry& entry, const std::vector<std::string>& codes);
  /// Date, M-number, organisation and box count.
  void update(const BoxAgendaEntry& entry);
  void setPlaced(std::int64_t id, bool placed);
  /// With its barcodes.
  void remove(std::int64_t id);

 private:
  std::vector<BoxAgendaEntryOverview> withBarcodes(const std::string& condition,
                                                   const db::Params& params,
                                                   const std::string& order);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
