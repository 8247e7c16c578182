#pragma once
// The JSON form of every wire value. Models and enums are declared once with DZR_MODEL and
// DZR_ENUM; their field and value lists drive encoding, decoding and any later use
// (storage mapping, QML exposure).

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11.hpp>

#include "dzr/protocol/values.hpp"

namespace dzr {

namespace json = boost::json;

// Declares the fields of a model struct, in declaration order, and its class name.
#define DZR_MODEL(Type, ...)                                    \
  BOOST_DESCRIBE_STRUCT(Type, (), (__VA_ARGS__))                \
  inline constexpr std::string_view dzrClassName(const Type*) { \
    return #Type;                                               \
  }

// Defines an enum class with its value names, in declaration order, and its class name.
#define DZR_ENUM(Type, ...)                                     \
  BOOST_DEFINE_ENUM_CLASS(Type, __VA_ARGS__)                    \
  inline constexpr std::string_view dzrClassName(const Type*) { \
    return #Type;                                               \
  }

// Holds once a dzrClassName overload exists for T. A struct that is described but has no such
// overload is not Named, and therefore not a Model either.
template <class T>
concept Named = requires {
  { dzrClassName(static_cast<const T*>(nullptr)) } -> std::convertible_to<std::string_view>;
};
template <class T>
concept Model = Named<T> && std::is_class_v<T> && boost::describe::has_describe_members<T>::value;
template <class T>
concept Enum = Named<T> && std::is_enum_v<T>;

template <Named T>
constexpr std::string_view classNameOf() {
  // The null pointer only selects the overload and is never dereferenced.
  return dzrClassName(static_cast<const T*>(nullptr));
}

// These traits match unqualified types only; a const or reference type gives false, so strip those
// before asking.
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;

// Keeps the order of the macro's list, which also fixes the order of members in the encoded text.
template <class M>
using FieldsOf = boost::describe::describe_members<M, boost::describe::mod_public>;

// ---- enums

/// The value's name, e.g. "issued".
template <Enum E>
std::string_view enumName(E value) {
  // Stays empty when the value matches no enumerator, for example after a cast from an arbitrary
  // number.
  std::string_view name;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
    if (D.value == value) name = D.name;
  });
  return name;
}

/// The text form, e.g. "KeyStatus.issued".
template <Enum E>
std::string toString(E value) {
  return std::string(classNameOf<E>()) + "." + std::string(enumName(value));
}

/// The longest byte buffer read from a list of numbers; a longer one comes only as Base64 text,
/// which costs what it weighs (a list costs some twenty times as much while it is read).
inline constexpr std::size_t kMaxByteListLength = 64 * 1024;

/// A byte buffer sent as a list of more than kMaxByteListLength numbers; path() names it.
class ByteListTooLong : public DecodeError {
 public:
  ByteListTooLong();
};

namespace detail {
std::string_view kindName(const json::value& v);
// The callers rely on [[noreturn]]: they dereference a pointer or optional right after these calls
// without a second test.
[[noreturn]] void throwEnumError(std::string_view text, std::string_view enumName);
[[noreturn]] void throwTypeError(std::string_view expected, const json::value& got);
[[noreturn]] void throwMissingField();
// Throws when the object names another registered class in "__className__".
void checkClassName(const json::object& object, std::string_view declared);

std::int64_t readInt(const json::value& v);
double readDouble(const json::value& v);
bool readBool(const json::value& v);
std::string readString(const json::value& v);
DateTime readDateTime(const json::value& v);
Duration readDuration(const json::value& v);
ByteData readByteData(const json::value& v);
/// The bytes of the text form "decode('…', 'base64')".
ByteData readByteDataText(std::string_view text);
Uuid readUuid(const json::value& v);
Uri readUri(const json::value& v);
BigInt readBigInt(const json::value& v);

}  // namespace detail

template <Enum E>
E enumFromName(std::string_view text) {
  // The match is exact and case-sensitive: "issued" gives KeyStatus::issued, while "Issued"
  // throws.
  std::optional<E> found;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
    if (!found && text == D.name) found = D.value;
  });
  if (!found) detail::throwEnumError(text, classNameOf<E>());
  return *found;
}

// ---- decoding

template <class T>
T decodeAs(const json::value& v);

/// Reads the described fields of a struct from an object.
template <class M>
M fieldsFromJson(const json::object& object) {
  // Starts from the struct's defaults, so an optional field whose member is missing or null stays
  // empty.
  M out{};
  boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
    using F = std::remove_cvref_t<decltype(out.*D.pointer)>;
    // Only described fields are looked up, so unknown members are ignored.
    const json::value* member = object.if_contains(D.name);
    try {
      if constexpr (isOptional<F>) {
        if (member && !member->is_null()) {
          out.*D.pointer = decodeAs<typename F::value_type>(*member);
        }
      } else {
        // A default in the struct does not stand in for a missing member; Location::active is true
        // by default, yet must be in the JSON.
        if (!member) detail::throwMissingField();
        out.*D.pointer = decodeAs<F>(*member);
      }
    } catch (DecodeError& e) {
      // Catching by reference and rethrowing with a bare throw keeps the same exception object, so
      // the added name survives. A bad quantity in the third catering item collects quantity, then
      // index 2, then cateringItems.
      e.prependField(D.name);
      throw;
    }
  });
  return out;
}

/// Reads a value of the declared type T. Lists and optionals nest freely.
template <class T>
T decodeAs(const json::value& v) {
  if constexpr (isOptional<T>) {
    // Lets null stand for an empty optional inside a list or as a whole answer; fields handle null
    // before they get here.
    if (v.is_null()) return std::nullopt;
    return decodeAs<typename T::value_type>(v);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return detail::readInt(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::readDouble(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::readBool(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::readString(v);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return detail::readDateTime(v);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return detail::readDuration(v);
  } else if constexpr (std::is_same_v<T, ByteData>) {
    return detail::readByteData(v);
  } else if constexpr (std::is_same_v<T, Uuid>) {
    return detail::readUuid(v);
  } else if constexpr (std::is_same_v<T, Uri>) {
    return detail::readUri(v);
  } else if constexpr (std::is_same_v<T, BigInt>) {
    return detail::readBigInt(v);
  } else if constexpr (std::is_same_v<T, json::value>) {
    return v;
  } else if constexpr (isList<T>) {
    const json::array* array = v.if_array();
    if (!array) detail::throwTypeError("List", v);
    T out;
    out.reserve(array->size());
    std::size_t index = 0;
    for (const json::value& element : *array) {
      try {
        out.push_back(decodeAs<typename T::value_type>(element));
      } catch (DecodeError& e) {
        e.prependIndex(index);
        throw;
      }
      ++index;
    }
    return out;
  } else if constexpr (Enum<T>) {
    const json::string* text = v.if_string();
    if (!text) detail::throwTypeError(classNameOf<T>(), v);
    return enumFromName<T>(*text);
  } else if constexpr (Model<T>) {
    const json::object* object = v.if_object();
    if (!object) detail::throwTypeError(classNameOf<T>(), v);
    // Runs before the fields are read, so an object of another class is reported as that and not
    // as a missing field.
    detail::checkClassName(*object, classNameOf<T>());
    return fieldsFromJson<T>(*object);
  } else {
    // The condition depends on T, so it fails only when an unsupported type is really used.
    static_assert(!sizeof(T), "No deserialization found for this type");
  }
}

// ---- encoding
//
// One encoder walks a value and feeds a sink: TextSink writes compact JSON text, ValueSink
// builds a json::value. Both give the same JSON.

namespace detail {

// Writes text straight into the caller's string, which must outlive the sink. A comma goes before
// an item only if something was completed before it at the same level: in [1,[2,3]] the 1 sets
// needComma_, the inner bracket writes the comma and clears the flag, 2 sets it again, and the
// closing bracket leaves it set for whatever follows.
class TextSink {
 public:
  explicit TextSink(std::string& out) : out_(out) {}
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name);
  void string(std::string_view text);
  void int64(std::int64_t number);
  void uint64(std::uint64_t number);
  void number(double number);
  void boolean(bool value) { scalar(value ? "true" : "false"); }
  void null() { scalar("null"); }

 private:
  void separate() {
    if (needComma_) out_.push_back(',');
  }
  void open(char c) {
    separate();
    out_.push_back(c);
    needComma_ = false;
  }
  void close(char c) {
    out_.push_back(c);
    needComma_ = true;
  }
  void scalar(std::string_view text) {
    separate();
    out_.append(text);
    needComma_ = true;
  }

  std::string& out_;
  bool needComma_ = false;
};

// Builds the value bottom-up: children are pushed first, and closing a container folds the last n
// of them into one. counts_ holds one running count per open container. For [1,[2,3]] it goes 0,
// 1, then 1 and 0, then 1 and 2; the inner close folds two values and raises the outer count to 2.
class ValueSink {
 public:
  explicit ValueSink(json::storage_ptr sp) { stack_.reset(std::move(sp)); }
  void beginObject() { counts_.push_back(0); }
  void endObject() { stack_.push_object(closeContainer()); }
  void beginArray() { counts_.push_back(0); }
  void endArray() { stack_.push_array(closeContainer()); }
  // Not counted, because push_object expects the number of key and value pairs.
  void key(std::string_view name) { stack_.push_key(name); }
  void string(std::string_view text) { stack_.push_string(text), added(); }
  void int64(std::int64_t number) { stack_.push_int64(number), added(); }
  void uint64(std::uint64_t number) { stack_.push_uint64(number), added(); }
  void number(double number) { stack_.push_double(number), added(); }
  void boolean(bool value) { stack_.push_bool(value), added(); }
  void null() { stack_.push_null(), added(); }
  json::value release() { return stack_.release(); }

 private:
  std::size_t closeContainer() {
    const std::size_t count = counts_.back();
    counts_.pop_back();
    // Must come after pop_back: the closed container is one item of its parent, not of itself.
    added();
    return count;
  }
  void added() {
    // A value at the top level has no container to be counted in.
    if (!counts_.empty()) ++counts_.back();
  }

  json::value_stack stack_;
  std::vector<std::size_t> counts_;
};

std::string byteDataText(const ByteData& value);

template <class Sink>
void encodeJsonValue(Sink& sink, const json::value& value) {
  switch (value.kind()) {
    case json::kind::null:
      return sink.null();
    case json::kind::bool_:
      return sink.boolean(value.get_bool());
    // int64 and uint64 stay separate, so numbers above the signed range keep their value.
    case json::kind::int64:
      return sink.int64(value.get_int64());
    case json::kind::uint64:
      return sink.uint64(value.get_uint64());
    case json::kind::double_:
      return sink.number(value.get_double());
    case json::kind::string:
      return sink.string(value.get_string());
    case json::kind::array:
      sink.beginArray();
      for (const json::value& element : value.get_array()) encodeJsonValue(sink, element);
      return sink.endArray();
    case json::kind::object:
      sink.beginObject();
      for (const auto& member : value.get_object()) {
        sink.key(member.key());
        encodeJsonValue(sink, member.value());
      }
      return sink.endObject();
  }
}

}  // namespace detail

/// Feeds the JSON form of a value to a sink. A model is an object with "__className__"
/// first, then its fields in declaration order, absent optional fields left out.
template <class Sink, class T>
void encodeTo(Sink& sink, const T& value) {
  if constexpr (isOptional<T>) {
    if (value) {
      encodeTo(sink, *value);
    } else {
      sink.null();
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    sink.boolean(value);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    sink.int64(value);
  } else if constexpr (std::is_same_v<T, double>) {
    sink.number(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    sink.string(value);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    char buffer[32];
    // formatDateTimeTo fills the buffer and returns the length used, which avoids a temporary
    // string.
    sink.string(std::string_view(buffer, formatDateTimeTo(value, buffer)));
  } else if constexpr (std::is_same_v<T, Duration>) {
    // Only whole thousands of the count are sent: 1999 goes out as 1.
    sink.int64(static_cast<std::int64_t>(value.count() / 1000));
  } else if constexpr (std::is_same_v<T, ByteData>) {
    sink.string(detail::byteDataText(value));
  } else if constexpr (std::is_same_v<T, Uuid>) {
    sink.string(formatUuid(value));
  } else if constexpr (std::is_same_v<T, Uri>) {
    sink.string(value.text);
  } else if constexpr (std::is_same_v<T, BigInt>) {
    sink.string(value.digits);
  } else if constexpr (std::is_same_v<T, json::value>) {
    detail::encodeJsonValue(sink, value);
  } else if constexpr (isList<T>) {
    sink.beginArray();
    for (const auto& element : value) encodeTo(sink, element);
    sink.endArray();
  } else if constexpr (Enum<T>) {
    sink.string(enumName(value));
  } else if constexpr (Model<T>) {
    sink.beginObject();
    sink.key("__className__");
    sink.string(classNameOf<T>());
    boost::mp11::mp_for_each<FieldsOf<T>>([&](auto D) {
      const auto& field = value.*D.pointer;
      if constexpr (isOptional<std::remove_cvref_t<decltype(field)>>) {
        // Leaves only the lambda for this field; the walk goes on with the next one. Elsewhere an
        // empty optional becomes null.
        if (!field) return;
      }
      sink.key(D.name);
      encodeTo(sink, field);
    });
    sink.endObject();
  } else {
    static_assert(!sizeof(T), "This type has no JSON form");
  }
}

/// The JSON value of a value.
template <class T>
json::value encodeAs(const T& value, json::storage_ptr sp = {}) {
  // The storage pointer decides where the resulting value allocates its memory.
  detail::ValueSink sink(std::move(sp));
  encodeTo(sink, value);
  return sink.release();
}

/// Compact JSON text of a value.
template <class T>
std::string encodeToString(const T& value) {
  std::string out;
  detail::TextSink sink(out);
  encodeTo(sink, value);
  return out;
}

}  // namespace dzr
