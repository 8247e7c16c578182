// Reading a call's arguments from their text with Boost.JSON's event parser, so that what a
// call may not cost is refused before it is built: a JSON value costs some sixteen bytes
// however short its text ("0,"), so a 32 MiB list of numbers would take hundreds of megabytes.
#include <algorithm>
#include <functional>

#include <boost/json/basic_parser_impl.hpp>

#include "dzr/protocol/endpoints.hpp"

namespace dzr::detail {

namespace {

class ArgumentHandler {
 public:
  static constexpr std::size_t max_object_size = json::object::max_size();
  static constexpr std::size_t max_array_size = json::array::max_size();
  static constexpr std::size_t max_key_size = json::string::max_size();
  static constexpr std::size_t max_string_size = json::string::max_size();

  ArgumentHandler(std::string_view text, std::span<const std::string_view> byteMembers,
                  std::vector<ArgumentText::Bytes>& bytes)
      : text_(text), byteMembers_(byteMembers), bytes_(bytes) {
    stack_.reset();
  }

  json::value release() { return stack_.release(); }

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }

  bool on_object_begin(json::error_code&) {
    begin(true);
    ++depth_;
    return true;
  }
  bool on_object_end(std::size_t n, json::error_code&) {
    --depth_;
    stack_.push_object(n);
    return true;
  }
  bool on_array_begin(json::error_code&) {
    begin(false);
    if (depth_ == 1 && inByteMember_) byteList_ = 0;
    ++depth_;
    return true;
  }
  bool on_array_end(std::size_t n, json::error_code&) {
    --depth_;
    if (depth_ == 1) byteList_.reset();
    stack_.push_array(n);
    return true;
  }

  bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
    if (depth_ == 1) member_.append(s.data(), s.size());
    stack_.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    if (depth_ == 1) {
      member_.append(s.data(), s.size());
      const auto found = std::find(byteMembers_.begin(), byteMembers_.end(), member_);
      inByteMember_ = found != byteMembers_.end();
      if (inByteMember_) {
        // As in the object, the last of a member given twice counts.
        std::erase_if(bytes_, [&](const ArgumentText::Bytes& b) { return b.member == *found; });
        byteName_ = *found;
      }
      member_.clear();
    }
    stack_.push_key(s);
    return true;
  }

  bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
    if (!partial_) {
      begin(false);
      partial_ = true;
      if (bytesText()) {
        capturing_ = true;
        byteText_.clear();
      }
    }
    if (capturing_) {
      byteText_.append(s.data(), s.size());
    } else {
      stack_.push_chars(s);
    }
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code&) {
    if (!partial_) begin(false);
    const bool parted = std::exchange(partial_, false);
    if (capturing_ || (!parted && bytesText())) {
      ArgumentText::Bytes bytes{.member = byteName_};
      if (capturing_) {
        bytes.copy = std::move(byteText_);
        bytes.copy->append(s.data(), s.size());
        byteText_ = {};
      } else if (inText(s)) {
        bytes.inPlace = std::string_view(s.data(), s.size());
      } else {  // unescaped into the parser's own buffer
        bytes.copy = std::string(s.data(), s.size());
      }
      capturing_ = false;
      bytes_.push_back(std::move(bytes));
      stack_.push_array(0);
      return true;
    }
    stack_.push_string(s);
    return true;
  }

  bool on_number_part(json::string_view, json::error_code&) { return true; }
  bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
    begin(false);
    stack_.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, json::error_code&) {
    begin(false);
    stack_.push_uint64(u);
    return true;
  }
  bool on_double(double d, json::string_view, json::error_code&) {
    begin(false);
    stack_.push_double(d);
    return true;
  }
  bool on_bool(bool b, json::error_code&) {
    begin(false);
    stack_.push_bool(b);
    return true;
  }
  bool on_null(json::error_code&) {
    begin(false);
    stack_.push_null();
    return true;
  }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }

 private:
  // Every value passes here as it begins, before it costs anything.
  void begin(bool object) {
    if (depth_ == 0 && !object) throw NotAnArgumentObject();
    if (++values_ > kMaxArgumentValues) {
      throw DecodeError("More than " + std::to_string(kMaxArgumentValues) + " values");
    }
    if (byteList_ && depth_ == 2 && ++*byteList_ > kMaxByteListLength) {
      ByteListTooLong refusal;
      refusal.prependField(byteName_);
      throw refusal;
    }
  }

  // A string that begins now is the text of a byte member.
  bool bytesText() const { return depth_ == 1 && inByteMember_; }

  bool inText(json::string_view s) const {
    const std::less<const char*> before;
    return !before(s.data(), text_.data()) &&
           !before(text_.data() + text_.size(), s.data() + s.size());
  }

  json::value_stack stack_;
  std::string_view text_;
  std::span<const std::string_view> byteMembers_;
  std::vector<ArgumentText::Bytes>& bytes_;
  std::size_t depth_ = 0;   // containers open
  std::size_t values_ = 0;  // values begun
  std::string member_;      // the name of the top-level member being read, while in parts
  bool inByteMember_ = false;
  std::string_view byteName_;
  std::optional<std::size_t> byteList_;  // entries so far of a byte member's list
  bool partial_ = false;                 // a string has come in parts so far
  bool capturing_ = false;               // and it is a byte member's text, kept in byteText_
  std::string byteText_;
};

}  // namespace

ArgumentText readArgumentText(std::string_view text,
                              std::span<const std::string_view> byteMembers) {
  ArgumentText out;
  json::basic_parser<ArgumentHandler> parser(json::parse_options{}, text, byteMembers, out.bytes);
  json::error_code ec;
  const std::size_t read = parser.write_some(false, text.data(), text.size(), ec);
  if (ec || read != text.size()) throw NotAnArgumentObject();
  json::value object = parser.handler().release();
  out.object = std::move(object.as_object());
  return out;
}

}  // namespace dzr::detail
