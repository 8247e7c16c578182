#include "check_lists.hpp"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "dzr/import/lists.hpp"

namespace dzr::import::fuzz {

namespace {

using namespace std::chrono;

// A fixed day, so that every run judges the same dates.
const DayWindow kWindow = DayWindow::around(sys_days(year(2026) / 3 / 2));
const TextLengths kLengths{.name = 40, .text = 200};

void require(bool promise) {
  if (!promise) std::abort();
}

bool storable(std::string_view text, std::size_t maxChars) {
  return charCount(text) <= maxChars && storedText(text, maxChars) == text;
}

void checkName(std::string_view text) {
  require(storable(text, kLengths.name));
}

void checkNote(std::string_view text) {
  require(storable(text, kLengths.text));
}

void checkKey(const BookingKey& key) {
  require(!key.mNumber.empty());
  checkName(key.mNumber);
  require(key.day >= kWindow.first && key.day <= kWindow.last);
}

template <class Row>
void checkErrors(const ReadList<Row>& list) {
  require(list.errors.kept().size() <= RowErrors::kKept);
  require(list.errors.count() >= list.errors.kept().size());
  for (const RowError& error : list.errors.kept()) require(!error.message.empty());
  for (const BookingKey& key : list.alsoNamed) checkKey(key);
}

void check(const ReadList<DraaiboekRow>& list) {
  checkErrors(list);
  for (const DraaiboekRow& row : list.rows) {
    checkKey(row.key);
    require(row.start <= row.end);
    require(!row.zaal.empty());
    for (const std::string* name :
         {&row.zaal, &row.monitorText, &row.organization, &row.debtorNumber, &row.setupOption})
      checkName(*name);
    checkNote(row.reservationNote);
    checkNote(row.debtorNote);
    require(row.attendeeCount >= 0);
  }
}

void check(const ReadList<KeukenRow>& list) {
  checkErrors(list);
  for (const KeukenRow& row : list.rows) {
    checkKey(row.key);
    require(!row.article.empty());
    checkName(row.article);
    checkName(row.room);
    checkNote(row.note);
    require(row.quantity >= 0);
  }
}

void check(const ReadList<HulpmiddelRow>& list) {
  checkErrors(list);
  for (const HulpmiddelRow& row : list.rows) {
    checkKey(row.key);
    require(!row.article.empty() || !row.setupOption.empty());
    checkName(row.article);
    checkName(row.setupOption);
    checkNote(row.note);
    require(row.quantity >= 0);
  }
}

void readRows(std::span<const std::uint8_t> bytes, const Limits& limits) {
  std::size_t rows = 0;
  readFirstSheet(
      bytes,
      [&](const WorkbookInfo&, const SheetRow& row) {
        require(++rows <= limits.maxRows);
        require(!row.cells.empty() && row.cells.size() <= limits.maxCellsPerRow);
        require(row.number > 0);
        for (const Cell& cell : row.cells) {
          require(cell.column < limits.maxColumns);
          if (const auto* text = std::get_if<std::string>(&cell.value))
            require(text->size() <= limits.maxCellBytes);
          (void)cellText(cell.value);
          (void)cellDay(cell.value);
          (void)cellTime(cell.value);
          (void)cellCount(cell.value);
        }
      },
      limits);
}

}  // namespace

Limits tightLimits() {
  return Limits{.maxInflatedBytes = 64u << 10,
                .maxRatio = 20,
                .ratioGraceBytes = 4u << 10,
                .maxRows = 20,
                .maxColumns = 30,
                .maxCellsPerRow = 12,
                .maxCellBytes = 200,
                .maxXmlDepth = 8,
                .maxXmlNames = 24,
                .maxXmlTokenBytes = 512};
}

void readAndCheck(std::span<const std::uint8_t> bytes, Reading reading, const Limits& limits) {
  try {
    switch (reading) {
      case Reading::rows:
        readRows(bytes, limits);
        break;
      case Reading::draaiboek:
        check(readDraaiboek(bytes, kWindow, kLengths, limits));
        break;
      case Reading::keukenlijst:
        check(readKeukenlijst(bytes, kWindow, kLengths, limits));
        break;
      case Reading::hulpmiddelenlijst:
        check(readHulpmiddelenlijst(bytes, kWindow, kLengths, limits));
        break;
    }
  } catch (const UnreadableFile& e) {
    require(*e.what() != '\0');
  }
}

}  // namespace dzr::import::fuzz
