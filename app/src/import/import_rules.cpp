/*
 * Turns the numbers and error lines of an import, and the counts of the two removal actions, into
 * Dutch texts, and refuses a workbook that is too large. summaryLine takes its number of errors
 * from errorCount, while errorLines passes on each line as it came. Nothing here keeps state
 * between calls.
 */
#include "import/import_rules.hpp"

#include <QRegularExpression>

namespace dzr::imports {
namespace {

QString plural(std::int64_t count, const char* one, const char* many) {
  // Only 1 takes the singular; 0 takes the plural.
  return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

}  // namespace

QString workbookRefusal(std::int64_t size) {
  if (size <= kMaxWorkbookBytes) return {};
  constexpr std::int64_t mebibyte = 1024 * 1024;
  // Half a mebibyte is added to round to the nearest: the limit of 25165056 bytes is just under 24
  // MiB, and plain integer division would show 23.
  return QStringLiteral("Het bestand is te groot om te importeren (meer dan %1 MB).")
      .arg((kMaxWorkbookBytes + mebibyte / 2) / mebibyte);
}

std::int64_t errorCount(const std::vector<std::string>& errors) {
  // Must come before `back()`, which is undefined on an empty vector.
  if (errors.empty()) return 0;
  // Only the server's own closing line: a row's message may quote a cell with any text.
  static const QRegularExpression more(QStringLiteral("^\u2026 en nog (\\d+) fout(en)?\\.$"));
  const auto last = more.match(QString::fromStdString(errors.back()));
  const auto rows = static_cast<std::int64_t>(errors.size());
  if (!last.hasMatch()) return rows;
  // The closing line is not a row itself, so it is taken off: 501 lines ending in "… en nog 12
  // fouten." give 501 - 1 + 12 = 512.
  return rows - 1 + last.captured(1).toLongLong();
}

QString summaryLine(const ImportResult& result) {
  QString line = QString::number(result.created) + QStringLiteral(" aangemaakt, ") +
                 QString::number(result.updated) + QStringLiteral(" bijgewerkt");
  if (result.cancelled >= 1) {
    line +=
        QStringLiteral(", ") + QString::number(result.cancelled) + QStringLiteral(" geannuleerd");
  }
  if (!result.errors.empty()) {
    // The number of lines would be too low once the server has shortened the list.
    line += QStringLiteral(", ") + QString::number(errorCount(result.errors)) +
            QStringLiteral(" met fouten");
  }
  return line + QLatin1Char('.');
}

QStringList errorLines(const ImportResult& result) {
  QStringList lines;
  for (const std::string& error : result.errors) {
    lines.append(QStringLiteral("• ") + QString::fromStdString(error));
  }
  return lines;
}

QString demoRemovedText(std::int64_t count) {
  return plural(count, "demo-boeking", "demo-boekingen") + QStringLiteral(" verwijderd.");
}

QString cleanupText(std::int64_t count) {
  if (count == 0) return QStringLiteral("Niets te verwijderen — geen kapotte boekingen gevonden.");
  return plural(count, "kapotte boeking", "kapotte boekingen") + QStringLiteral(" verwijderd.");
}

}  // namespace dzr::imports
