/*
 * Builds zip archives and bare workbook parts in memory, so tests can feed the reader files that a
 * spreadsheet library wouldn't write. The parts made around a piece of sheet XML are name and
 * content pairs, which is the form the archive builder takes. That builder lets libzip write into
 * a memory buffer, closes the archive and only then reads the bytes back. Failures of libzip
 * surface as std::runtime_error.
 */
#include "archives.hpp"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace dzr::import::testing {

namespace {

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

std::vector<std::uint8_t> zipOf(const std::vector<std::pair<std::string, std::string>>& files) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  // Opening takes over the caller's reference to the buffer on success only; after a failure it
  // still belongs to the unique_ptr, which frees it.
  zip_t* archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) throw std::runtime_error("libzip could not start an archive");
  // The second reference balances the books: closing or discarding the archive releases one, the
  // unique_ptr the other.
  zip_source_keep(buffer.get());  // the archive's close writes into it; we read it afterwards
  for (const auto& [name, content] : files) {
    // The final 0 means libzip neither copies nor frees the content. It is read when the archive
    // is closed, so `files` must stay alive until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      // The archive owns a source only once it has been added, so a rejected one is freed here. A
      // null source is accepted by this call.
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("libzip could not add " + name);
    }
  }
  if (zip_close(archive) != 0) {
    // A failed close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    throw std::runtime_error("libzip could not write the archive");
  }

  std::vector<std::uint8_t> bytes;
  if (zip_source_open(buffer.get()) != 0) throw std::runtime_error("libzip lost the archive");
  if (zip_source_seek(buffer.get(), 0, SEEK_END) == 0) {
    bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer.get())));
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    if (zip_source_read(buffer.get(), bytes.data(), bytes.size()) !=
        static_cast<zip_int64_t>(bytes.size())) {
      // A short read is turned into an empty result, which the check after closing reports
      // together with a failed seek.
      bytes.clear();
    }
  }
  zip_source_close(buffer.get());
  if (bytes.empty() && !files.empty()) throw std::runtime_error("libzip lost the archive");
  return bytes;
}

// A linear congruential generator with a fixed seed, wrapping modulo 2^32. It uses the upper 16
// bits because the lowest bits of such a generator repeat quickly. The first state is 3554416254;
// shifted it is 54236, a multiple of 26, so the first letter is 'a'.
std::string noise(std::size_t bytes) {
  std::string out(bytes, ' ');
  std::uint32_t state = 12345;
  for (char& c : out) {
    state = state * 1'103'515'245u + 12'345u;
    c = static_cast<char>('a' + (state >> 16) % 26);
  }
  return out;
}

// The workbook names its sheet by rId1, and the relationships part maps that id to the sheet's
// path, relative to xl/; the three must stay in step. Both arguments are inserted unescaped,
// `prolog` between the XML declaration and the root element.
std::vector<std::pair<std::string, std::string>> minimalWorkbook(const std::string& sheetData,
                                                                 const std::string& prolog) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return {
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                              rel +
                              "\"><sheets><sheet name=\"Blad1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "</Relationships>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?>" + prolog + "<worksheet xmlns=\"" +
                                       main + "\"><sheetData>" + sheetData +
                                       "</sheetData></worksheet>"},
  };
}

}  // namespace dzr::import::testing
