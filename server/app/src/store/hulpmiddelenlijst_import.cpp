// The Hulpmiddelenlijst: replaces the material lines and layout of the bookings it names and
// rebuilds their setup checklists, keeping the ticks of items that stay.
#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "booking_import_support.hpp"

namespace dzr::server::store {

using namespace import_support;

// Works in two stages: the stored state of the list's whole day range is read and compared in
// memory, booking by booking, and only then are the differences written in batches. A list without
// a day range, or one that yields no group, returns before any write, with whatever byBooking
// added to counts.errors.
ImportCounts BookingImport::applyHulpmiddelenlijst(
    const import::ReadList<import::HulpmiddelRow>& list) {
  ImportCounts counts;
  const auto range = dayRange(list);
  if (!range) return counts;
  const auto groups = byBooking(list.rows, bookingIds(tx_, locationId_, *range), counts.errors);
  if (groups.empty()) return counts;

  const db::Params params = rangeParams(locationId_, *range);
  std::map<std::int64_t, std::optional<std::string>> setupOptions;
  for (const db::Row& row :
       tx_.query(std::string("SELECT id, setup_option FROM booking WHERE ") + kInRange, params)) {
    setupOptions[row.int64(0)] = row.optionalText(1);
  }
  using Line = std::tuple<std::string, std::int64_t, std::optional<std::string>>;
  // Filled from the same rows in the same order as storedLineIds, so index i means the same line
  // in both; lineChanges relies on that to find a vanished line's id.
  std::map<std::int64_t, std::vector<Line>> storedLines;
  std::map<std::int64_t, std::vector<std::int64_t>> storedLineIds;
  for (const db::Row& row :
       tx_.query("SELECT booking_id, article, quantity, note, id FROM booking_material_item"
                 " WHERE booking_id" +
                     kBookingInRange + " ORDER BY booking_id, position, id",
                 params)) {
    storedLines[row.int64(0)].emplace_back(row.text(1), row.int64(2), row.optionalText(3));
    storedLineIds[row.int64(0)].push_back(row.int64(4));
  }
  struct Item {
    std::int64_t id;
    std::string label;
    std::int64_t sortOrder;
  };
  // Sorted by sort_order and then id, so of two stored items with the same label the upper one is
  // claimed first below.
  std::map<std::int64_t, std::vector<Item>> checklists;
  for (const db::Row& row :
       tx_.query("SELECT booking_id, id, label, sort_order FROM setup_checklist_item"
                 " WHERE booking_id" +
                     kBookingInRange + " ORDER BY booking_id, sort_order, id",
                 params)) {
    checklists[row.int64(0)].push_back({row.int64(1), row.text(2), row.int64(3)});
  }

  // The lines' changes; those of lines that stay or come get the new line's id once written.
  std::vector<std::pair<std::size_t, std::int64_t>> newLineChanges;  // change, position
  // Each pair holds an index into before, into after, or both. 2 of an article becoming 3 gives
  // one entry with both texts; an article found only in before gives an entry without a new text,
  // and one found only in after an entry without an old text.
  const auto lineChanges = [&](std::int64_t bookingId, const std::vector<Line>& before,
                               const std::vector<std::int64_t>& beforeIds,
                               const std::vector<Line>& after) {
    const auto articles = [](const std::vector<Line>& lines) {
      std::vector<std::string> out;
      for (const Line& line : lines) out.push_back(std::get<0>(line));
      return out;
    };
    for (const auto& [i, j] : pairByArticle(articles(before), articles(after))) {
      const Line* old = i ? &before[*i] : nullptr;
      const Line* now = j ? &after[*j] : nullptr;
      if (old && now && std::get<1>(*old) == std::get<1>(*now)) continue;  // only the note
      const auto text = [](const Line* line) -> std::optional<std::string> {
        if (!line) return std::nullopt;
        return lineText(std::get<1>(*line), std::get<0>(*line));
      };
      const Line& either = now ? *now : *old;
      // A vanished line keeps its old id here, as its row is about to be deleted. For the others
      // the id stays empty until the new rows exist.
      counts.changes.push_back(
          {bookingId, "materialItem",
           lineSummary(text(old), text(now), std::get<0>(either), old ? std::get<1>(*old) : 0,
                       now ? std::get<1>(*now) : 0, std::nullopt, std::nullopt),
           text(old), text(now), now ? std::nullopt : std::optional(beforeIds[*i])});
      // Remembers the entry by index, since counts.changes keeps growing and a pointer into it
      // could go stale.
      if (now) newLineChanges.emplace_back(counts.changes.size() - 1, *j);
    }
  };

  // A set, so a booking whose layout, lines and checklist all differ still counts once in updated.
  std::set<std::int64_t> changed;
  std::map<std::optional<std::string>, std::vector<std::int64_t>> layouts;  // by new layout
  std::map<std::int64_t, std::vector<Line>> replacements;
  std::vector<std::int64_t> replaced;
  std::vector<std::int64_t> droppedItems;
  std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> newItems;
  BatchUpdate reordered(tx_, "setup_checklist_item", {{"sort_order", "BIGINT"}});
  for (const auto& [bookingId, rows] : groups) {
    // Starts from the stored layout, so a booking whose rows name none keeps it. With several
    // named, the last one wins: stored A and rows empty, B, C end in C.
    std::optional<std::string> setupOption = setupOptions[bookingId];
    std::vector<BookingMaterialItem> materials;
    std::vector<Line> lines;
    for (const import::HulpmiddelRow* row : rows) {
      if (!row->setupOption.empty()) setupOption = row->setupOption;
      // A row without an article can still carry the layout. If a booking has no other rows, lines
      // stays empty and its stored material lines are deleted without replacement.
      if (row->article.empty()) continue;
      materials.push_back(
          {.article = row->article, .quantity = row->quantity, .note = textOrNone(row->note)});
      lines.emplace_back(row->article, row->quantity, textOrNone(row->note));
    }
    if (setupOption != setupOptions[bookingId]) {
      counts.changes.push_back({bookingId, "layout",
                                "Opstelling " + layoutText(setupOptions[bookingId]) + " \u2192 " +
                                    layoutText(setupOption),
                                setupOptions[bookingId], setupOption});
      layouts[setupOption].push_back(bookingId);
      changed.insert(bookingId);
    }
    // Compares order, article, quantity and note. A booking where only a note differs is therefore
    // rewritten and counted, though lineChanges makes no entry for it.
    if (lines != storedLines[bookingId]) {
      lineChanges(bookingId, storedLines[bookingId], storedLineIds[bookingId], lines);
      replaced.push_back(bookingId);
      // Moves lines away, so this has to come after lineChanges; the checklist below works from
      // materials instead.
      replacements[bookingId] = std::move(lines);
      changed.insert(bookingId);
    }

    // The checklist follows: an item whose label stays keeps its record and with it its tick.
    const std::vector<Item>& old = checklists[bookingId];
    // Marks stored items already claimed, so equal labels each need an item of their own. Stored A
    // (0), B (1) against labels A, A, B: the first A stays, the second A is new at 1, and B stays
    // but moves from 1 to 2.
    std::vector<bool> kept(old.size(), false);
    const std::vector<std::string> labels = setupChecklistLabels(setupOption, materials);
    for (std::size_t position = 0; position < labels.size(); ++position) {
      const auto order = static_cast<std::int64_t>(position);
      std::size_t i = 0;
      while (i < old.size() && (kept[i] || old[i].label != labels[position])) ++i;
      if (i < old.size()) {
        kept[i] = true;
        // An item already in its place needs no write and doesn't make the booking count as
        // changed.
        if (old[i].sortOrder != order) {
          reordered.add(old[i].id, {order});
          changed.insert(bookingId);
        }
      } else {
        newItems.emplace_back(bookingId, labels[position], order);
        changed.insert(bookingId);
      }
    }
    // What no label claimed is no longer on the checklist and goes, along with its tick.
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (kept[i]) continue;
      droppedItems.push_back(old[i].id);
      changed.insert(bookingId);
    }
  }

  reordered.flush();
  for (const auto& [layout, ids] : layouts) {
    forIds(tx_, "UPDATE booking SET setup_option = ? WHERE id IN", {layout}, ids);
  }
  // Has to run before the inserts: it deletes by booking, so it would take the new lines as well.
  forIds(tx_, "DELETE FROM booking_material_item WHERE booking_id IN", {}, replaced);
  BatchInsert materials(tx_,
                        "INSERT INTO booking_material_item (booking_id, position, article,"
                        " quantity, note)",
                        5);
  for (const auto& [bookingId, lines] : replacements) {
    // Counts from 0 within each booking, which makes the stored position equal to the line's index
    // in after. The id lookup below depends on that.
    std::int64_t position = 0;
    for (const auto& [article, quantity, note] : lines) {
      materials.add({bookingId, position++, article, quantity, note});
    }
  }
  materials.flush();
  // The batch insert hands back no ids, so they are read back by booking and position. This needs
  // the flush above, or lines could still be waiting to be written.
  if (!newLineChanges.empty()) {
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> lineIds;  // booking, position
    queryIds(tx_, "SELECT booking_id, position, id FROM booking_material_item WHERE booking_id IN",
             {}, replaced, [&](const db::Row& row) {
               lineIds[{row.int64(0), row.int64(1)}] = row.int64(2);
             });
    for (const auto& [change, position] : newLineChanges) {
      ImportChange& entry = counts.changes[change];
      // Each entry in newLineChanges belongs to a booking in replaced, so its line was just
      // written and read back; at() would throw if that ever stopped being true.
      entry.itemId = lineIds.at({entry.bookingId, static_cast<std::int64_t>(position)});
    }
  }
  forIds(tx_, "DELETE FROM setup_checklist_item WHERE id IN", {}, droppedItems);
  BatchInsert items(tx_, "INSERT INTO setup_checklist_item (booking_id, label, sort_order)", 3);
  for (const auto& [bookingId, label, order] : newItems) items.add({bookingId, label, order});
  items.flush();
  // The number of bookings touched, not of changes: one booking with three changed lines adds 1.
  counts.updated = static_cast<std::int64_t>(changed.size());
  return counts;
}

}  // namespace dzr::server::store
