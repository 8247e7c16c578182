/*
 * Streams the first worksheet of an .xlsx file to a callback row by row, under limits on size,
 * depth and text. Archive inflates one part at a time and feeds the pieces to an XmlReader, whose
 * subclasses pick out what each part contributes. The order matters: the workbook part names the
 * sheet's relation, the relations part gives the part names, and the shared strings must be
 * complete before the sheet's cells refer to them. A single Budget spans all parts and the shared
 * text that cells copy. Any breach throws UnreadableFile, possibly after rows were already
 * delivered.
 */
#include "dzr/import/workbook.hpp"

#include <expat.h>
#include <zip.h>

#include <array>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace dzr::import {

namespace {

constexpr const char* kNotAWorkbook = "Het bestand is geen geldig .xlsx-bestand.";
constexpr const char* kEmpty = "Het bestand is leeg.";
constexpr const char* kTooLarge =
    "Het bestand is te groot of verdacht sterk gecomprimeerd en wordt niet gelezen.";
constexpr const char* kForbiddenXml =
    "Het bestand bevat niet-toegestane XML (DOCTYPE of entiteiten) en wordt niet gelezen.";
constexpr const char* kCellTooLarge = "Het bestand bevat een cel met te veel tekst.";
constexpr const char* kRowTooWide = "Het bestand bevat een rij met te veel cellen.";
constexpr const char* kTooManyStrings = "Het bestand bevat te veel verschillende teksten.";
constexpr const char* kTooDeep = "Het bestand bevat te diep geneste XML en wordt niet gelezen.";
constexpr const char* kTooManyNames =
    "Het bestand bevat te veel verschillende XML-namen en wordt niet gelezen.";
constexpr const char* kTokenTooLong =
    "Het bestand bevat een te lang XML-element en wordt niet gelezen.";

constexpr std::size_t kMaxSharedStrings = 1'000'000;
constexpr std::size_t kMaxRowNumber = 1'048'576;  // Excel's last row

// Declared noreturn so that checks can be written as one line and the code after them may rely on
// the condition.
[[noreturn]] void unreadable(const char* message) {
  throw UnreadableFile(message);
}

/// What reading one file may still produce: the inflated parts and the text that cells draw
/// from shared strings, together.
class Budget {
 public:
  explicit Budget(std::size_t bytes) : left_(bytes) {}
  // Compares before subtracting, so the unsigned remainder cannot wrap; spending exactly what is
  // left is allowed.
  void spend(std::size_t bytes) {
    if (bytes > left_) unreadable(kTooLarge);
    left_ -= bytes;
  }

 private:
  std::size_t left_;
};

// ---- the archive

struct ZipCloser {
  // zip_discard closes the archive without writing anything back, which suits one that is only
  // read.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

class Archive {
 public:
  Archive(std::span<const std::uint8_t> bytes, const Limits& limits)
      : fileSize_(bytes.size()), limits_(limits), budget_(limits.maxInflatedBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The final data argument of 0 leaves the buffer with the caller: libzip neither copies nor
    // frees it, so `bytes` must outlive this Archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) unreadable(kNotAWorkbook);
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse it when
    // they disagree.
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive_) {
      // A successful open takes over the source; after a failed one it still belongs to the caller
      // and has to be freed here.
      zip_source_free(source);
      unreadable(kNotAWorkbook);
    }
  }

  Budget& budget() { return budget_; }

  bool has(const std::string& name) const {
    return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
  }

  /// Inflates the part in pieces into `sink`, counting what comes out rather than trusting the
  /// sizes the archive declares.
  template <class Sink>
  void stream(const std::string& name, Sink&& sink) {
    const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
    if (index < 0) unreadable(kNotAWorkbook);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) unreadable(kNotAWorkbook);
    // The part's declared compressed size is used only when it is smaller than the file. A larger
    // claim would make the ratio look milder than it can be.
    std::uint64_t compressed = fileSize_;
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size < compressed) {
      compressed = stat.comp_size;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_.get(), index, 0));
    if (!file) unreadable(kNotAWorkbook);
    // One piece is at most 64 KiB, so parts are never held whole in memory and the piece size fits
    // the int that expat takes.
    std::array<char, 64 * 1024> buffer;
    std::size_t partBytes = 0;
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
      if (got < 0) unreadable(kNotAWorkbook);
      if (got == 0) break;
      partBytes += static_cast<std::size_t>(got);
      // Paid before the sink sees the piece, so nothing beyond the budget is parsed.
      budget_.spend(static_cast<std::size_t>(got));
      // Small parts may compress very well, so the ratio counts only past the grace size. With a
      // maxRatio of 100 and 1,000 compressed bytes, 100,099 bytes still pass (1,000) and 100,100
      // do not (1,001). The division also avoids an overflow that multiplying could bring.
      if (partBytes > limits_.ratioGraceBytes &&
          partBytes / limits_.maxRatio > std::max<std::uint64_t>(compressed, 1)) {
        unreadable(kTooLarge);
      }
      sink(buffer.data(), static_cast<std::size_t>(got));
    }
  }

 private:
  std::unique_ptr<zip_t, ZipCloser> archive_;
  std::size_t fileSize_;
  const Limits& limits_;
  Budget budget_;
};

// ---- XML, with DOCTYPE and entities refused outright

/// Expat with C++ handlers: a handler's exception stops the parser and is rethrown once
/// expat has returned.
///
/// Expat keeps an entry for every distinct element and attribute name, a record for every
/// open element and the whole of a tag until it ends, so those are bounded too. Names are
/// read without namespace processing: the parts are matched by local name, and prefixes
/// left as they are cost expat nothing.
class XmlReader {
 public:
  explicit XmlReader(const Limits& limits) : limits_(limits), parser_(XML_ParserCreate(nullptr)) {
    if (!parser_) throw std::bad_alloc();
    // Expat hands this pointer back to the handlers, so the reader must stay at one address; that
    // is why copying is deleted.
    XML_SetUserData(parser_, this);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(parser_, [](void* self, const XML_Char*, const XML_Char*,
                                               const XML_Char*, int) {
      static_cast<XmlReader*>(self)->fail(std::make_exception_ptr(UnreadableFile(kForbiddenXml)));
    });
    XML_SetEntityDeclHandler(parser_, [](void* self, const XML_Char*, int, const XML_Char*, int,
                                         const XML_Char*, const XML_Char*, const XML_Char*,
                                         const XML_Char*) {
      static_cast<XmlReader*>(self)->fail(std::make_exception_ptr(UnreadableFile(kForbiddenXml)));
    });
    XML_SetElementHandler(
        parser_,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
          auto* reader = static_cast<XmlReader*>(self);
          // Limits are checked in opened() before the subclass sees the element. Handlers run only
          // while feed() parses, after construction is complete, so the virtual calls reach the
          // subclass.
          reader->guard([&] {
            reader->opened(name, attributes);
            reader->start(localName(name), attributes);
          });
        },
        [](void* self, const XML_Char* name) {
          auto* reader = static_cast<XmlReader*>(self);
          reader->guard([&] {
            reader->closed();
            reader->end(localName(name));
          });
        });
    XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int length) {
      auto* reader = static_cast<XmlReader*>(self);
      reader->guard([&] {
        reader->seen();
        reader->text(std::string_view(text, static_cast<std::size_t>(length)));
      });
    });
  }
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;
  virtual ~XmlReader() { XML_ParserFree(parser_); }

  void feed(const char* data, std::size_t size, bool last = false) {
    // Counted before parsing, so that seenUpTo_, set by the handlers during the call, does not run
    // ahead of it.
    fed_ += size;
    if (XML_Parse(parser_, data, static_cast<int>(size), last) == XML_STATUS_ERROR) {
      // A stopped parser also reports an error, so a stored failure goes first; without one, the
      // XML itself is malformed.
      if (failure_) std::rethrow_exception(failure_);
      unreadable(kNotAWorkbook);
    }
    // What expat holds without having reported anything is one unfinished tag, comment or
    // declaration.
    if (fed_ - seenUpTo_ > limits_.maxXmlTokenBytes) unreadable(kTokenTooLong);
  }
  // Tells expat that the input is complete. Without this call a document cut off halfway would
  // pass as whole.
  void finish() { feed("", 0, true); }

  /// Value of the attribute with this local name (with a prefix or without), or nothing.
  static std::optional<std::string_view> attribute(const XML_Char** attributes,
                                                   std::string_view name, bool prefixed = false) {
    for (const XML_Char** a = attributes; *a; a += 2) {
      const std::string_view full(a[0]);
      const bool hasPrefix = full.find(':') != std::string_view::npos;
      // `prefixed` keeps apart attributes that share a local name: in a sheet element, r:id
      // matches "id" only when it is true. Namespace declarations are passed over, since xmlns:id
      // would otherwise match too. The returned view points into expat's memory and holds only
      // during the handler.
      if (hasPrefix == prefixed && localName(a[0]) == name && !full.starts_with("xmlns")) {
        return std::string_view(a[1]);
      }
    }
    return std::nullopt;
  }

 protected:
  virtual void start(std::string_view, const XML_Char**) {}
  virtual void end(std::string_view) {}
  virtual void text(std::string_view) {}

 private:
  static std::string_view localName(const XML_Char* name) {
    const std::string_view full(name);
    const auto colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
  }

  void seen() {
    // Start of the current event plus its length, so the offset just past it. feed() measures
    // unreported input from here.
    seenUpTo_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser_) +
                                         XML_GetCurrentByteCount(parser_));
  }
  void opened(const XML_Char* name, const XML_Char** attributes) {
    seen();
    // Counts the element being opened, so exactly maxXmlDepth levels are accepted.
    if (++depth_ > limits_.maxXmlDepth) unreadable(kTooDeep);
    known(name);
    for (const XML_Char** a = attributes; *a; a += 2) known(a[0]);
  }
  void closed() {
    seen();
    --depth_;
  }
  // Full names are counted, prefix included, and element and attribute names share the one limit.
  // A name seen before costs nothing more.
  void known(std::string_view name) {
    if (names_.find(name) != names_.end()) return;
    if (names_.size() >= limits_.maxXmlNames) unreadable(kTooManyNames);
    names_.emplace(name);
  }

  template <class F>
  void guard(F&& f) {
    // Expat may still call some handlers after it was told to stop; they must do nothing, or they
    // would work on a half-handled state.
    if (failure_) return;
    try {
      f();
    } catch (...) {
      // An exception may not unwind through expat's C code, so it is stored here and thrown again
      // in feed(). This also carries exceptions from the row callback.
      fail(std::current_exception());
    }
  }
  void fail(std::exception_ptr failure) {
    // The first failure is the cause; a later one does not replace it.
    if (!failure_) failure_ = std::move(failure);
    XML_StopParser(parser_, XML_FALSE);
  }

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  const Limits& limits_;
  XML_Parser parser_;
  std::exception_ptr failure_;
  std::size_t fed_ = 0;
  std::size_t seenUpTo_ = 0;
  std::size_t depth_ = 0;
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
};

template <class Reader>
void parsePart(Archive& archive, const std::string& name, Reader& reader) {
  // The reader ends up finished, so each part needs a reader of its own.
  archive.stream(name, [&](const char* data, std::size_t size) { reader.feed(data, size); });
  reader.finish();
}

/// Appends text with a bound on its length.
void appendBounded(std::string& to, std::string_view text, const Limits& limits) {
  // The limit is in bytes and covers the text gathered so far, because expat may deliver one text
  // in several pieces.
  if (to.size() + text.size() > limits.maxCellBytes) unreadable(kCellTooLarge);
  to.append(text);
}

// ---- the parts of a workbook

struct WorkbookPart : XmlReader {
  using XmlReader::XmlReader;
  std::optional<std::string> firstSheetRelation;
  bool dates1904 = false;

  void start(std::string_view name, const XML_Char** attributes) override {
    // The first sheet element that has a prefixed id wins, so this is the first in the workbook's
    // order and not by part name.
    if (name == "sheet" && !firstSheetRelation) {
      if (auto id = attribute(attributes, "id", true)) firstSheetRelation = std::string(*id);
    } else if (name == "workbookPr") {
      const auto value = attribute(attributes, "date1904");
      dates1904 = value && (*value == "1" || *value == "true");
    }
  }
};

struct RelationsPart : XmlReader {
  using XmlReader::XmlReader;
  // Has to be set before parsing, since each relation is compared with it as it passes.
  std::string sheetId;
  std::optional<std::string> sheetTarget;
  std::optional<std::string> sharedStringsTarget;

  void start(std::string_view name, const XML_Char** attributes) override {
    if (name != "Relationship") return;
    const auto id = attribute(attributes, "Id");
    const auto target = attribute(attributes, "Target");
    const auto type = attribute(attributes, "Type");
    if (!target) return;
    if (id && *id == sheetId) sheetTarget = std::string(*target);
    // Matched by its ending, because the transitional and strict forms of the format use different
    // addresses before it.
    if (type && type->ends_with("/sharedStrings")) sharedStringsTarget = std::string(*target);
  }
};

/// A target of the workbook's relations as a name in the archive.
std::string partName(const std::string& target) {
  // A leading slash means the archive's root: "/xl/worksheets/sheet1.xml" loses its slash, while
  // "worksheets/sheet1.xml" gets "xl/" in front, and both name the same part.
  if (target.starts_with('/')) return target.substr(1);
  return "xl/" + target;
}

struct SharedStringsPart : XmlReader {
  explicit SharedStringsPart(const Limits& limits) : XmlReader(limits), limits(limits) {}
  const Limits& limits;
  std::vector<std::string> strings;
  int phonetic = 0;  // inside <rPh>: a reading aid, not part of the text
  bool inText = false;

  void start(std::string_view name, const XML_Char**) override {
    if (name == "si") {
      if (strings.size() >= kMaxSharedStrings) unreadable(kTooManyStrings);
      // Added even if no text follows, because cells refer to strings by position and a skipped
      // empty one would shift all later ones.
      strings.emplace_back();
    } else if (name == "rPh") {
      ++phonetic;
    } else if (name == "t") {
      // A string with several formatted runs has several of these elements; their texts are joined
      // in the one entry.
      inText = !strings.empty() && phonetic == 0;
    }
  }
  void end(std::string_view name) override {
    if (name == "rPh") --phonetic;
    if (name == "t") inText = false;
    if (name == "si") strings.back().shrink_to_fit();  // kept for the whole sheet
  }
  void text(std::string_view text) override {
    if (inText) appendBounded(strings.back(), text, limits);
  }
};

// Accepts digits only, over the whole text: "", "-1", "12a" and a number too large for size_t all
// give nothing.
std::optional<std::size_t> parseCount(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class SheetPart : public XmlReader {
 public:
  SheetPart(const Limits& limits, Budget& budget, const std::vector<std::string>& sharedStrings,
            const WorkbookInfo& info, const RowHandler& onRow)
      : XmlReader(limits),
        limits_(limits),
        budget_(budget),
        sharedStrings_(sharedStrings),
        info_(info),
        onRow_(onRow) {}

 private:
  enum class Type { number, shared, inlineText, text, boolean, error };

  void start(std::string_view name, const XML_Char** attributes) override {
    if (name == "row") {
      if (++rowsSeen_ > limits_.maxRows) {
        throw UnreadableFile("Het bestand heeft te veel rijen (meer dan " +
                             std::to_string(limits_.maxRows) + ").");
      }
      // The number is optional in the format; a row without one follows the row before it.
      std::size_t number = row_.number + 1;
      if (const auto r = attribute(attributes, "r")) {
        const auto parsed = parseCount(*r);
        if (!parsed) unreadable(kNotAWorkbook);
        number = *parsed;
      }
      if (number == 0 || number > kMaxRowNumber) unreadable(kNotAWorkbook);
      row_.number = number;
      // The same SheetRow is reused, so cells given to the callback are valid only until it
      // returns.
      row_.cells.clear();
      nextColumn_ = 0;
    } else if (name == "c") {
      if (row_.cells.size() >= limits_.maxCellsPerRow) unreadable(kRowTooWide);
      // A cell without a reference stands right of the one before it: after B3 (column 1) comes
      // column 2.
      std::size_t column = nextColumn_;
      if (const auto r = attribute(attributes, "r")) column = columnIndex(*r);
      // columnIndex gives npos for a reference without usable letters, so this also refuses those.
      if (column == std::string_view::npos || column >= limits_.maxColumns) {
        unreadable(kNotAWorkbook);
      }
      nextColumn_ = column + 1;
      column_ = column;
      // A cell without a type is a number, and so is one with a type not listed below.
      const std::string_view t = attribute(attributes, "t").value_or("n");
      type_ = t == "s"                 ? Type::shared
              : t == "inlineStr"       ? Type::inlineText
              : t == "str" || t == "d" ? Type::text
              : t == "b"               ? Type::boolean
              : t == "e"               ? Type::error
                                       : Type::number;
      content_.clear();
      inCell_ = true;
    } else if (inCell_ && (name == "v" || (name == "t" && type_ == Type::inlineText))) {
      collecting_ = true;
    } else if (name == "rPh") {
      ++phonetic_;
    }
  }

  void end(std::string_view name) override {
    if (name == "v" || name == "t") {
      collecting_ = false;
    } else if (name == "rPh") {
      --phonetic_;
    } else if (name == "c" && inCell_) {
      inCell_ = false;
      // The value is built at the end of the cell, when its text is complete.
      row_.cells.push_back(Cell{column_, value()});
    } else if (name == "row") {
      // Rows without any cell element are not passed on, though they did count towards maxRows.
      if (!row_.cells.empty()) onRow_(info_, row_);
    }
  }

  void text(std::string_view text) override {
    // A "t" inside <rPh> also switches collecting on, so the phonetic count is what keeps its text
    // out.
    if (collecting_ && phonetic_ == 0) appendBounded(content_, text, limits_);
  }

  CellValue value() {
    switch (type_) {
      case Type::shared: {
        const auto index = parseCount(content_);
        // An index that is missing or out of range makes the whole file unreadable, not just this
        // cell.
        if (!index || *index >= sharedStrings_.size()) unreadable(kNotAWorkbook);
        // Each copy counts: a file naming one long text often would otherwise be short.
        budget_.spend(sharedStrings_[*index].size());
        return sharedStrings_[*index];
      }
      case Type::inlineText:
      // Not charged to the budget again: this text lies in the sheet part itself and was counted
      // as it was inflated.
      case Type::text:
        return content_;
      case Type::boolean:
        return content_ == "1" || content_ == "true";
      case Type::error:
        // An error value such as #N/A is passed on as blank, so readers of a list see an empty
        // cell.
        return Blank{};
      case Type::number:
        break;
    }
    // A cell that has only formatting has no value and is blank, not zero.
    if (content_.empty()) return Blank{};
    double number = 0;
    const auto [end, error] =
        std::from_chars(content_.data(), content_.data() + content_.size(), number);
    if (error != std::errc() || end != content_.data() + content_.size()) {
      unreadable(kNotAWorkbook);
    }
    return number;
  }

  const Limits& limits_;
  Budget& budget_;
  const std::vector<std::string>& sharedStrings_;
  const WorkbookInfo& info_;
  const RowHandler& onRow_;
  SheetRow row_;
  std::size_t rowsSeen_ = 0;
  std::size_t nextColumn_ = 0;
  std::size_t column_ = 0;
  Type type_ = Type::number;
  std::string content_;
  bool inCell_ = false;
  bool collecting_ = false;
  int phonetic_ = 0;
};

}  // namespace

// Reads the letters as a number in base 26 with A as 1, then makes it zero-based: A1 gives 0, Z1
// gives 25, and AA1 gives 1 * 26 + 1 - 1 = 26. Reading stops at the first character that is no
// letter.
std::size_t columnIndex(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  for (const char c : reference) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper < 'A' || upper > 'Z') break;
    // Three letters reach past Excel's last column, XFD, and the bound keeps the sum far from
    // overflow.
    if (++letters > 3) return std::string_view::npos;
    column = column * 26 + static_cast<std::size_t>(upper - 'A' + 1);
  }
  return letters == 0 ? std::string_view::npos : column - 1;
}

void readFirstSheet(std::span<const std::uint8_t> bytes, const RowHandler& onRow,
                    const Limits& limits) {
  if (bytes.empty()) unreadable(kEmpty);
  Archive archive(bytes, limits);

  WorkbookPart workbook(limits);
  parsePart(archive, "xl/workbook.xml", workbook);

  RelationsPart relations(limits);
  relations.sheetId = workbook.firstSheetRelation.value_or("");
  // The relations are optional here: without them the usual part names below are used.
  if (archive.has("xl/_rels/workbook.xml.rels")) {
    parsePart(archive, "xl/_rels/workbook.xml.rels", relations);
  }
  const std::string sheetName =
      relations.sheetTarget ? partName(*relations.sheetTarget) : "xl/worksheets/sheet1.xml";
  const std::string stringsName = relations.sharedStringsTarget
                                      ? partName(*relations.sharedStringsTarget)
                                      : "xl/sharedStrings.xml";

  SharedStringsPart strings(limits);
  // A workbook without shared strings is accepted; a cell that still refers to one then fails the
  // index check.
  if (archive.has(stringsName)) parsePart(archive, stringsName, strings);

  const WorkbookInfo info{.dates1904 = workbook.dates1904};
  // The sheet reader keeps references to all of these, which are locals declared before it and so
  // outlive it.
  SheetPart sheet(limits, archive.budget(), strings.strings, info, onRow);
  parsePart(archive, sheetName, sheet);
}

}  // namespace dzr::import
