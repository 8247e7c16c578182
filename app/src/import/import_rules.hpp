#pragma once
// The texts of the import page: what an import did, what the demo-data and cleanup actions
// did, and how large a workbook may be before it is sent.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "dzr/protocol/models.hpp"

namespace dzr::imports {

/// The server takes an import call of at most 32 MiB. The workbook travels Base64-encoded in
/// it (4 bytes for 3), beside the location and the JSON around it: a larger file would be
/// refused after it was sent.
inline constexpr std::int64_t kImportBodyBytes = 32 * 1024 * 1024;
inline constexpr std::int64_t kMaxWorkbookBytes = (kImportBodyBytes - 1024) / 4 * 3;

/// Why a picked file is not sent, or empty when it may be: too large for the server.
QString workbookRefusal(std::int64_t size);

/// How many rows had an error. The server sends the first 500 lines and then one line
/// "… en nog N fouten." (or "… en nog 1 fout."), which stands for N more.
std::int64_t errorCount(const std::vector<std::string>& errors);

/// "3 aangemaakt, 5 bijgewerkt, 2 geannuleerd, 4 met fouten.": the cancelled part only from 1,
/// the error part only with errors.
QString summaryLine(const ImportResult& result);

/// The error lines as sent, each as "• " + the line.
QStringList errorLines(const ImportResult& result);

/// "1 demo-boeking verwijderd.", "0 demo-boekingen verwijderd."
QString demoRemovedText(std::int64_t count);

/// "Niets te verwijderen — geen kapotte boekingen gevonden." or "n kapotte boeking(en)
/// verwijderd."
QString cleanupText(std::int64_t count);

}  // namespace dzr::imports
