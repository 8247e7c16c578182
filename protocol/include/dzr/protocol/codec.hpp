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
#define DZR_MODEL(Type, ...)                   \
  BOOST_DESCRIBE_STRUCT(Type, (), (__VA_ARGS__)) \
  inline constexpr std::string_view dzrClassName(const Type*) { return #Type; }

// Defines an enum class with its value names, in declaration order, and its class name.
#define DZR_ENUM(Type, ...)                 \
  BOOST_DEFINE_ENUM_CLASS(Type, __VA_ARGS__) \
  inline constexpr std::string_view dzrClassName(const Type*) { return #Type; }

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
  return dzrClassName(static_cast<const T*>(nullptr));
}

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;

template <class M>
using FieldsOf = boost::describe::describe_members<M, boost::describe::mod_public>;

// ---- enums

/// The value's name, e.g. "issued".
template <Enum E>
std::string_view enumName(E value) {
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

namespace detail {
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
Uuid readUuid(const json::value& v);
Uri readUri(const json::value& v);
BigInt readBigInt(const json::value& v);

json::value writeDateTime(DateTime v, json::storage_ptr sp);
json::value writeByteData(const ByteData& v, json::storage_ptr sp);
}  // namespace detail

template <Enum E>
E enumFromName(std::string_view text) {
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

template <Model M>
M modelFromJson(const json::object& object) {
  M out{};
  boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
    using F = std::remove_cvref_t<decltype(out.*D.pointer)>;
    const json::value* member = object.if_contains(D.name);
    try {
      if constexpr (isOptional<F>) {
        if (member && !member->is_null()) {
          out.*D.pointer = decodeAs<typename F::value_type>(*member);
        }
      } else {
        if (!member) detail::throwMissingField();
        out.*D.pointer = decodeAs<F>(*member);
      }
    } catch (DecodeError& e) {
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
    detail::checkClassName(*object, classNameOf<T>());
    return modelFromJson<T>(*object);
  } else {
    static_assert(!sizeof(T), "No deserialization found for this type");
  }
}

// ---- encoding

template <class T>
json::value encodeAs(const T& value, json::storage_ptr sp = {});

/// The model's JSON object: "__className__" first, then the fields in declaration order,
/// absent optional fields left out.
template <Model M>
json::object modelToJson(const M& model, json::storage_ptr sp = {}) {
  json::object out(sp);
  out.reserve(1 + boost::mp11::mp_size<FieldsOf<M>>::value);
  out.emplace("__className__", classNameOf<M>());
  boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
    const auto& field = model.*D.pointer;
    using F = std::remove_cvref_t<decltype(field)>;
    if constexpr (isOptional<F>) {
      if (field) out.emplace(D.name, encodeAs(*field, sp));
    } else {
      out.emplace(D.name, encodeAs(field, sp));
    }
  });
  return out;
}

template <class T>
json::value encodeAs(const T& value, json::storage_ptr sp) {
  if constexpr (isOptional<T>) {
    if (!value) return json::value(nullptr, sp);
    return encodeAs(*value, sp);
  } else if constexpr (std::is_same_v<T, bool>) {
    return json::value(value, sp);
  } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    return json::value(value, sp);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::value(json::string(value, sp));
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return detail::writeDateTime(value, sp);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return json::value(static_cast<std::int64_t>(value.count() / 1000), sp);
  } else if constexpr (std::is_same_v<T, ByteData>) {
    return detail::writeByteData(value, sp);
  } else if constexpr (std::is_same_v<T, Uuid>) {
    return json::value(json::string(formatUuid(value), sp));
  } else if constexpr (std::is_same_v<T, Uri>) {
    return json::value(json::string(value.text, sp));
  } else if constexpr (std::is_same_v<T, BigInt>) {
    return json::value(json::string(value.digits, sp));
  } else if constexpr (std::is_same_v<T, json::value>) {
    return json::value(value, sp);
  } else if constexpr (isList<T>) {
    json::array out(sp);
    out.reserve(value.size());
    for (const auto& element : value) out.push_back(encodeAs(element, sp));
    return out;
  } else if constexpr (Enum<T>) {
    return json::value(json::string(enumName(value), sp));
  } else if constexpr (Model<T>) {
    return modelToJson(value, sp);
  } else {
    static_assert(!sizeof(T), "This type has no JSON form");
  }
}

/// Compact JSON text of a value.
template <class T>
std::string encodeToString(const T& value) {
  json::monotonic_resource resource;
  return json::serialize(encodeAs(value, &resource));
}

}  // namespace dzr
