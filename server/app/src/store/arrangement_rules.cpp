/*
 * Reads and writes the rules that give an article text its arrangement category, inside the
 * transaction the object holds. Categories are stored by enum name and turned back into the enum
 * on reading, so renaming an enumerator would orphan existing rows.
 */
#include "dzr/server/store/arrangement_rules.hpp"

#include <algorithm>

namespace dzr::server::store {

namespace {

// fromRow reads these columns by position, so keep the two in step.
constexpr const char* kSelect = "SELECT id, article_text, category FROM arrangement_rule";

ArrangementRule fromRow(const db::Row& row) {
  return {.id = row.int64(0),
          .articleText = row.text(1),
          .category = enumFromName<ArrangementCategory>(row.text(2))};
}

}  // namespace

std::vector<ArrangementRule> ArrangementRules::all() {
  std::vector<ArrangementRule> out;
  for (const db::Row& row : tx_.query(kSelect)) out.push_back(fromRow(row));
  // Sorted here: the engines' collations differ.
  std::sort(out.begin(), out.end(), [](const ArrangementRule& a, const ArrangementRule& b) {
    // fromRow sets id on each rule, so *a.id has a value. Equal texts are ordered by category in
    // enum order, not by its stored name.
    return std::tie(a.articleText, a.category, *a.id) < std::tie(b.articleText, b.category, *b.id);
  });
  return out;
}

std::optional<ArrangementRule> ArrangementRules::find(std::int64_t id) {
  const auto row = tx_.queryOptional(std::string(kSelect) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

std::optional<std::int64_t> ArrangementRules::idOf(const std::string& articleText,
                                                   ArrangementCategory category) {
  const auto row =
      tx_.queryOptional("SELECT id FROM arrangement_rule WHERE article_text = ? AND category = ?",
                        {articleText, std::string(enumName(category))});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// The unique index on text and category refuses a pair that already exists; idOf finds such a row
// beforehand. setCategory can run into the same index.
std::int64_t ArrangementRules::create(const std::string& articleText,
                                      ArrangementCategory category) {
  return tx_.insert(
      "INSERT INTO arrangement_rule (article_text, category) VALUES (?, ?) RETURNING id",
      {articleText, std::string(enumName(category))});
}

void ArrangementRules::setCategory(std::int64_t id, ArrangementCategory category) {
  tx_.execute("UPDATE arrangement_rule SET category = ? WHERE id = ?",
              {std::string(enumName(category)), id});
}

void ArrangementRules::remove(std::int64_t id) {
  tx_.execute("DELETE FROM arrangement_rule WHERE id = ?", {id});
}

}  // namespace dzr::server::store
