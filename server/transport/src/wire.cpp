/*
 * Checks and splits the text that comes in over HTTP and WebSocket, and builds the JSON frames
 * that go out. The parsers return none for malformed input, so a caller needs one test before
 * using the result. Views such as those from pathOf point into the caller's text, while tokens,
 * targets and frames own their strings. Outgoing frames are concatenated from fixed pieces, with
 * variable text escaped by quoted(). Apart from the stream handle, which carries a callback to its
 * destruction, nothing here keeps state between calls.
 */
#include "wire.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <typeinfo>
#include <utility>

namespace dzr::transport {

std::string_view toString(OpenResult result) {
  switch (result) {
    case OpenResult::success:
      return "success";
    case OpenResult::endpointNotFound:
      return "endpointNotFound";
    case OpenResult::authenticationFailed:
      return "authenticationFailed";
    case OpenResult::authorizationDeclined:
      return "authorizationDeclined";
    case OpenResult::invalidArguments:
      return "invalidArguments";
  }
  // Reached when the value matches none of the cases; without it the function would run off its
  // end, which is undefined.
  return "endpointNotFound";
}

namespace {

class CallbackHandle final : public StreamHandle {
 public:
  explicit CallbackHandle(std::function<void()> onRelease) : onRelease_(std::move(onRelease)) {}
  ~CallbackHandle() override {
    // Calling an empty std::function throws, so the test makes a handle without a callback valid.
    // The callback runs inside a destructor and therefore ought not to throw.
    if (onRelease_) onRelease_();
  }

 private:
  std::function<void()> onRelease_;
};

}  // namespace

// The caller owns the handle: resetting or dropping the pointer runs the callback, on whichever
// thread does so.
std::unique_ptr<StreamHandle> makeStreamHandle(std::function<void()> onRelease) {
  return std::make_unique<CallbackHandle>(std::move(onRelease));
}

}  // namespace dzr::transport

namespace dzr::transport::wire {

namespace json = boost::json;

namespace {

// Folds ASCII letters alone, whatever the locale; other bytes pass unchanged.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The empty test is needed because all_of is true for an empty range.
bool isName(std::string_view s) {
  return !s.empty() && s.size() <= 100 && std::all_of(s.begin(), s.end(), isNameChar);
}

// The result includes the surrounding quotes, so frame templates add none around it.
std::string quoted(std::string_view s) {
  return json::serialize(json::string(s));
}

// Null means either a missing key or a value of another type. The pointer refers into `o` and is
// valid only while that object lives unchanged.
const json::string* stringMember(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  return v ? v->if_string() : nullptr;
}

}  // namespace

std::optional<std::string> bearerToken(std::string_view value) {
  constexpr std::string_view scheme = "bearer";
  // The size test comes first, as it keeps the index of the sixth character in range; a bare
  // "Bearer" ends here.
  if (value.size() <= scheme.size() || value[scheme.size()] != ' ') return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (lower(value[i]) != scheme[i]) return std::nullopt;
  std::string_view token = value.substr(scheme.size());
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
  if (token.empty()) return std::nullopt;
  // A space (0x20) lies just below the range, so "a b" is refused. Bytes from 0x80 fail too,
  // whether char is signed or not.
  for (char c : token)
    if (c < 0x21 || c > 0x7e) return std::nullopt;
  return std::string(token);
}

namespace {

std::string_view trimmedOws(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The text up to the next `separator` or the end, trimmed; `rest` keeps what follows it.
std::string_view takeUntil(std::string_view& rest, char separator) {
  const std::size_t at = rest.find(separator);
  const std::string_view piece = rest.substr(0, at);
  // At the end `rest` must become empty: npos + 1 wraps to 0 and would hand back the same text, so
  // loops over `rest` would not end.
  rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + 1);
  return trimmedOws(piece);
}

// Folds the left side only, so the second argument must already be in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return text.size() == lowerCase.size() &&
         std::equal(text.begin(), text.end(), lowerCase.begin(),
                    [](char a, char b) { return lower(a) == b; });
}

// Whether a qvalue ("0" or "1", optionally "." and up to three digits; at most 1) is above 0;
// none when it is malformed.
std::optional<bool> qualityAboveZero(std::string_view q) {
  // Five characters is the longest form, as in "0.125".
  if (q.empty() || q.size() > 5 || (q[0] != '0' && q[0] != '1')) return std::nullopt;
  if (q.size() > 1 && q[1] != '.') return std::nullopt;
  bool aboveZero = q[0] == '1';
  // The min keeps substr from throwing on a single character, where position 2 is past the end.
  for (const char c : q.substr(std::min<std::size_t>(2, q.size()))) {
    // After a leading 1 only zeros may follow: "1.000" passes and "1.5" does not.
    if (c < '0' || c > '9' || (q[0] == '1' && c != '0')) return std::nullopt;
    aboveZero |= c != '0';
  }
  return aboveZero;
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
  // Unset differs from refused: "gzip;q=0, *" leaves gzip false and any true, and the explicit
  // false wins at the end.
  std::optional<bool> gzip, any;
  while (!acceptEncoding.empty()) {
    std::string_view element = takeUntil(acceptEncoding, ',');
    const std::string_view coding = takeUntil(element, ';');
    bool accepted = true;
    while (!element.empty()) {
      std::string_view parameter = takeUntil(element, ';');
      // takeUntil removes the name and the '=', so `parameter` holds just the value on the next
      // line.
      if (equalsIgnoringCase(takeUntil(parameter, '='), "q"))
        accepted = qualityAboveZero(parameter).value_or(false);
    }
    if (equalsIgnoringCase(coding, "gzip") || equalsIgnoringCase(coding, "x-gzip")) {
      // The first mention counts; "gzip" and "x-gzip" share this one slot.
      if (!gzip) gzip = accepted;
    } else if (coding == "*" && !any) {
      any = accepted;
    }
  }
  return gzip.value_or(any.value_or(false));
}

std::string_view pathOf(std::string_view target) {
  return target.substr(0, target.find('?'));
}

std::optional<CallTarget> parseCallTarget(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  // Splits at the first slash. In "/a/b/c" the method becomes "b/c", which isName refuses, as it
  // does the empty method of "/a/".
  const auto slash = path.find('/');
  CallTarget t;
  if (slash == std::string_view::npos) {
    if (!isName(path)) return std::nullopt;
    t.endpoint = path;
    return t;
  }
  const std::string_view endpoint = path.substr(0, slash);
  const std::string_view method = path.substr(slash + 1);
  if (!isName(endpoint) || !isName(method)) return std::nullopt;
  t.endpoint = endpoint;
  t.method = method;
  return t;
}

std::string forLog(std::string_view text, std::size_t max) {
  std::string line(text.substr(0, max));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  // The dots come on top of the cut, so the result can be three bytes longer than `max`.
  if (text.size() > max) line += "...";
  return line;
}

std::string describeException(const std::exception& e) {
  // typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
  // caught as std::exception keeps its own name.
  const char* mangled = typeid(e).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter. When it fails, the
  // mangled name is used instead.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return std::string(status == 0 && name ? name.get() : mangled);
}

std::optional<Frame> parseFrame(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, FrameType>, 8> types{{
      {"ping", FrameType::ping},
      {"pong", FrameType::pong},
      {"omsc", FrameType::omsc},
      {"omsr", FrameType::omsr},
      {"msm", FrameType::msm},
      {"msse", FrameType::msse},
      {"cmsc", FrameType::cmsc},
      {"brm", FrameType::brm},
  }};

  boost::system::error_code ec;
  json::parse_options options;
  // Bounds the nesting that input can demand of the parser; deeper text gives an error and so
  // none.
  options.max_depth = 64;
  const json::value root = json::parse(text, ec, {}, options);
  if (ec || !root.is_object()) return std::nullopt;
  const json::object& envelope = root.get_object();
  const json::string* type = stringMember(envelope, "type");
  if (!type) return std::nullopt;
  const auto known = std::find_if(types.begin(), types.end(),
                                  [&](const auto& entry) { return entry.first == *type; });
  if (known == types.end()) return std::nullopt;

  Frame frame;
  frame.type = known->second;
  // These two need no "data", so they return before it is looked up.
  if (frame.type == FrameType::ping || frame.type == FrameType::pong) return frame;

  const json::value* dataValue = envelope.if_contains("data");
  if (!dataValue || !dataValue->is_object()) return std::nullopt;
  const json::object& data = dataValue->get_object();
  // For these types "data" must be an object, but its content is not read and the frame's other
  // fields stay empty.
  if (frame.type == FrameType::omsr || frame.type == FrameType::brm) return frame;

  const json::string* en = stringMember(data, "en");
  const json::string* m = stringMember(data, "m");
  const json::string* cid = stringMember(data, "cid");
  if (!en || !m || !cid) return std::nullopt;
  frame.en = *en;
  frame.m = *m;
  frame.cid = *cid;
  if (const json::string* p = stringMember(data, "p")) frame.p = std::string(*p);

  switch (frame.type) {
    case FrameType::omsc:
      if (const json::string* args = stringMember(data, "args")) frame.args = std::string(*args);
      if (const json::string* auth = stringMember(data, "auth")) frame.auth = std::string(*auth);
      if (const json::value* is = data.if_contains("is")) {
        if (const json::array* names = is->if_array()) {
          // An entry that is not text becomes an empty name, so the list keeps its length.
          for (const json::value& name : *names)
            frame.inputStreams.emplace_back(name.is_string() ? name.get_string() : "");
        } else if (!is->is_null()) {
          frame.inputStreams.emplace_back();  // not a list: refused like an input stream
        }
      }
      break;
    case FrameType::cmsc: {
      const json::string* cr = stringMember(data, "cr");
      // A missing "cr" refuses the frame, so false in cancelledWithError does mean "done".
      if (!cr || (*cr != "done" && *cr != "error")) return std::nullopt;
      frame.cancelledWithError = *cr == "error";
      break;
    }
    // "msm" and "msse" end up here with the common fields; their payload has no place in Frame.
    default:
      break;
  }
  return frame;
}

std::string streamKey(std::string_view cid, std::string_view en, std::string_view m) {
  std::string key;
  // The 2 is for the separators: "c1", "booking" and "list" give "c1:booking:list".
  key.reserve(cid.size() + en.size() + m.size() + 2);
  key.append(cid).append(":").append(en).append(":").append(m);
  return key;
}

std::string pingFrame() {
  return R"({"type":"ping"})";
}

std::string pongFrame() {
  return R"({"type":"pong"})";
}

// The request is embedded as a JSON string, not as an object, so text that failed to parse can be
// sent back too.
std::string brmFrame(std::string_view rawRequest) {
  return R"({"type":"brm","data":{"req":)" + quoted(rawRequest) + "}}";
}

// The result name goes in without escaping because toString returns plain identifiers.
std::string omsrFrame(std::string_view cid, OpenResult result, std::string_view en,
                      std::string_view m) {
  return R"({"type":"omsr","data":{"cid":)" + quoted(cid) + R"(,"res":")" +
         std::string(toString(result)) + R"(","en":)" + quoted(en) + R"(,"m":)" + quoted(m) + "}}";
}

std::string cmscFrame(std::string_view en, std::string_view m, std::string_view cid, bool error,
                      const std::optional<std::string>& p) {
  std::string frame = R"({"type":"cmsc","data":{"en":)" + quoted(en) + R"(,"m":)" + quoted(m) +
                      R"(,"cid":)" + quoted(cid);
  // An empty text is still written as "p":""; only none leaves the member out.
  if (p) frame += R"(,"p":)" + quoted(*p);
  frame += R"(,"cr":")";
  frame += error ? "error" : "done";
  frame += "\"}}";
  return frame;
}

std::string msseFrame(std::string_view en, std::string_view m, std::string_view cid,
                      const json::value& wrappedException) {
  return R"({"type":"msse","data":{"en":)" + quoted(en) + R"(,"m":)" + quoted(m) + R"(,"cid":)" +
         quoted(cid) + R"(,"ex":)" + json::serialize(wrappedException) + "}}";
}

// Depends on the stream's names alone, so it is the same for each message of one stream.
std::string msmPrefix(std::string_view en, std::string_view m, std::string_view cid) {
  return R"({"type":"msm","data":{"en":)" + quoted(en) + R"(,"m":)" + quoted(m) + R"(,"cid":)" +
         quoted(cid) + R"(,"o":)";
}

}  // namespace dzr::transport::wire
