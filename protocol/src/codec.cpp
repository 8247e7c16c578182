/*
 * Reads typed values out of parsed JSON and writes JSON text piece by piece. Each reader looks at
 * the kind of the value first and throws a DecodeError when it does not fit; the narrower readers
 * build on readInt and readString. The writing side, TextSink, appends to out_ and uses needComma_
 * to remember whether the next item needs a separator.
 */
#include "dzr/protocol/codec.hpp"

#include <charconv>
#include <limits>

#include "dzr/protocol/protocol.hpp"

namespace dzr::detail {

namespace {

constexpr std::string_view kBytesPrefix = "decode('";
constexpr std::string_view kBytesSuffix = "', 'base64')";

// The range is checked on the 64-bit number before narrowing, so 256 throws instead of wrapping to
// 0.
std::uint8_t readByte(const json::value& v) {
  const std::int64_t n = readInt(v);
  if (n < 0 || n > 255) throw DecodeError("Expected a byte but got " + std::to_string(n));
  return static_cast<std::uint8_t>(n);
}

}  // namespace

// The wire name of a JSON value's kind, for messages.
std::string_view kindName(const json::value& v) {
  switch (v.kind()) {
    case json::kind::null:
      return "null";
    case json::kind::bool_:
      return "bool";
    case json::kind::int64:
    case json::kind::uint64:
      return "int";
    case json::kind::double_:
      return "double";
    case json::kind::string:
      return "String";
    case json::kind::array:
      return "List";
    case json::kind::object:
      return "Map";
  }
  return "unknown";
}

void throwEnumError(std::string_view text, std::string_view enumName) {
  throw DecodeError("Value \"" + std::string(text) + "\" cannot be converted to \"" +
                    std::string(enumName) + "\"");
}

void throwTypeError(std::string_view expected, const json::value& got) {
  throw DecodeError("Expected " + std::string(expected) + " but got " + std::string(kindName(got)));
}

void throwMissingField() {
  throw DecodeError("Missing required field");
}

// An object without the member, or with a name that is not text or not registered, passes and is
// read as the declared class.
void checkClassName(const json::object& object, std::string_view declared) {
  const json::value* member = object.if_contains("__className__");
  if (!member) return;
  const json::string* name = member->if_string();
  if (!name || *name == declared) return;
  const Protocol& protocol = Protocol::instance();
  if (!protocol.isRegistered(*name)) return;
  // The object says it is another registered class: read it as that class, so that its own
  // faults surface, and refuse it as the declared one.
  json::object wrapped;
  wrapped["className"] = *name;
  wrapped["data"] = object;
  // The result is dropped: the call is made for what it throws. Only when the object is a valid
  // instance of the other class does the mismatch below get reported.
  protocol.deserializeByClassName(wrapped);
  throw DecodeError("Expected " + std::string(declared) + " but got " + std::string(*name));
}

std::int64_t readInt(const json::value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    // The limit is cast to unsigned, not the value to signed: 2^63 would turn negative that way
    // and slip under the limit.
    if (v.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(v.get_uint64());
    }
    throw DecodeError("Integer out of range: " + std::to_string(v.get_uint64()));
  }
  throwTypeError("int", v);
}

// Whole numbers are accepted too, since 3.0 may be written as 3. Above 2^53 the conversion can
// round.
double readDouble(const json::value& v) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  throwTypeError("double", v);
}

bool readBool(const json::value& v) {
  if (v.is_bool()) return v.get_bool();
  if (v.is_int64() || v.is_uint64()) {
    // Of the numbers only 0 and 1 stand for a boolean; 2 or -1 throws. The message uses serialize
    // because v may hold either integer kind.
    if (v.is_int64() && (v.get_int64() == 0 || v.get_int64() == 1)) return v.get_int64() == 1;
    throw DecodeError("Expected int to be 0 or 1, but got " + json::serialize(v));
  }
  throwTypeError("bool", v);
}

std::string readString(const json::value& v) {
  if (const json::string* s = v.if_string()) return std::string(*s);
  throwTypeError("String", v);
}

DateTime readDateTime(const json::value& v) {
  if (const json::string* s = v.if_string()) return parseDateTime(*s);
  // A number counts as milliseconds since the epoch, so 1000 is one second past midnight on 1
  // January 1970.
  if (v.is_int64() || v.is_uint64()) return dateTimeFromMillis(readInt(v));
  throwTypeError("DateTime", v);
}

Duration readDuration(const json::value& v) {
  if (!v.is_int64() && !v.is_uint64()) throwTypeError("Duration", v);
  const std::int64_t millis = readInt(v);
  // Dividing the limit beforehand keeps millis * 1000 below from overflowing, which would be
  // undefined for a signed number.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000;
  if (millis > kLimit || millis < -kLimit) throw DecodeError("Duration out of range");
  return Duration{millis * 1000};
}

ByteData readByteDataText(std::string_view text) {
  // The length test is needed besides the other two: in decode(', 'base64') one quote serves both
  // prefix and suffix, so both match at 19 characters, and removing 8 and then 12 would run past
  // the end.
  if (text.size() < kBytesPrefix.size() + kBytesSuffix.size() || !text.starts_with(kBytesPrefix) ||
      !text.ends_with(kBytesSuffix)) {
    throw DecodeError("Expected bytes in the form decode('…', 'base64')");
  }
  text.remove_prefix(kBytesPrefix.size());
  text.remove_suffix(kBytesSuffix.size());
  return ByteData{decodeBase64(text)};
}

ByteData readByteData(const json::value& v) {
  if (const json::string* s = v.if_string()) return readByteDataText(*s);
  if (const json::array* a = v.if_array()) {
    // Checked before anything is reserved. The text form above has no such limit, which is why the
    // error points to it.
    if (a->size() > kMaxByteListLength) throw ByteListTooLong();
    ByteData out;
    out.bytes.reserve(a->size());
    for (const json::value& element : *a) out.bytes.push_back(readByte(element));
    return out;
  }
  throwTypeError("ByteData", v);
}

Uuid readUuid(const json::value& v) {
  if (const json::string* s = v.if_string()) return parseUuid(*s);
  if (const json::array* a = v.if_array()) {
    // The list form is the sixteen bytes in order, each held to 0 to 255 by readByte.
    if (a->size() != 16) throw DecodeError("Expected 16 bytes for a UUID");
    Uuid out{};
    for (std::size_t i = 0; i < 16; ++i) out.data[i] = readByte((*a)[i]);
    return out;
  }
  throwTypeError("UuidValue", v);
}

Uri readUri(const json::value& v) {
  return Uri{readString(v)};
}

BigInt readBigInt(const json::value& v) {
  if (const json::string* s = v.if_string()) return parseBigInt(*s);
  throwTypeError("BigInt", v);
}

std::string byteDataText(const ByteData& value) {
  std::string text(kBytesPrefix);
  text += encodeBase64(value.bytes);
  text += kBytesSuffix;
  return text;
}

// string() leaves needComma_ set, so it is cleared after the colon; otherwise the value would get
// a comma in front of it.
void TextSink::key(std::string_view name) {
  string(name);
  out_.push_back(':');
  needComma_ = false;
}

// Plain characters are copied in runs, not one by one. For a"b the loop stops at index 1, appends
// a, sets plain to 2 and writes the escaped quote; b follows after the loop. Bytes from 0x80 up
// pass unchanged, so UTF-8 stays as it is.
void TextSink::string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  separate();
  out_.push_back('"');
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a UTF-8 byte would be negative without this cast and be taken for a
    // control character.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(text.data() + plain, i - plain);
    plain = i + 1;
    out_.push_back('\\');
    switch (c) {
      case '"':
        out_.push_back('"');
        break;
      case '\\':
        out_.push_back('\\');
        break;
      case '\b':
        out_.push_back('b');
        break;
      case '\f':
        out_.push_back('f');
        break;
      case '\n':
        out_.push_back('n');
        break;
      case '\r':
        out_.push_back('r');
        break;
      case '\t':
        out_.push_back('t');
        break;
      default:
        out_.append("u00");
        out_.push_back(kHex[c >> 4]);
        out_.push_back(kHex[c & 15]);
    }
  }
  out_.append(text.data() + plain, text.size() - plain);
  out_.push_back('"');
  needComma_ = true;
}

void TextSink::int64(std::int64_t number) {
  separate();
  // The longest 64-bit number takes 20 characters, sign included, so to_chars cannot run out of
  // room and its error code is not looked at.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  out_.append(buffer, end);
  needComma_ = true;
}

void TextSink::uint64(std::uint64_t number) {
  separate();
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  out_.append(buffer, end);
  needComma_ = true;
}

void TextSink::number(double number) {
  scalar(json::serialize(json::value(number)));
}

}  // namespace dzr::detail

namespace dzr {

ByteListTooLong::ByteListTooLong()
    : DecodeError("Bytes as a list of more than " + std::to_string(kMaxByteListLength) +
                  " numbers; send them in the form decode('…', 'base64')") {}

}  // namespace dzr
