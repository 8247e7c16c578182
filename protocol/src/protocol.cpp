/*
 * Converts between Dynamic values and JSON wrapped as {"className": ..., "data": ...}. On the way
 * in, deserializeByClassName looks the name up in tables that are built once and calls the reader
 * found there; lists and maps come back to it for their elements through readWrapped. On the way
 * out, a Dynamic carries the function that encodes its own value, and containers wrap their
 * elements again through Protocol. The containers' readers and encoders must therefore agree on
 * the same JSON shapes.
 */
#include "dzr/protocol/protocol.hpp"

#include <array>
#include <unordered_map>

namespace dzr {

namespace {

using Reader = Dynamic (*)(const json::value& data);

// Gives each type a reader with the same signature, so that one table can hold them all.
template <class T>
Dynamic readAs(const json::value& data) {
  return Dynamic::of(decodeAs<T>(data));
}

// Names that are recognised but have no model in this system; their data is kept as it came.
constexpr std::array<std::string_view, 8> kRawNames = {
    "Vector",         "HalfVector",          "SparseVector",     "Bit",
    "GeographyPoint", "GeographyLineString", "GeographyPolygon", "GeographyGeometryCollection"};

// The keys are views, so the names that classNameOf returns must live as long as the registry.
struct Registry {
  std::unordered_map<std::string_view, Reader> registered;  // models and enums
  std::unordered_map<std::string_view, Reader> builtIn;
  std::vector<std::string_view> registeredNames;

  Registry() {
    // mp_identity wraps each type, so mp_for_each creates an empty tag instead of a model object.
    boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, RegisteredTypes>>(
        [&](auto type) {
          using T = typename decltype(type)::type;
          // emplace doesn't overwrite: a repeated class name would keep its first reader, yet
          // appear twice in registeredNames.
          registered.emplace(classNameOf<T>(), &readAs<T>);
          registeredNames.push_back(classNameOf<T>());
        });
    builtIn = {
        {"int", &readAs<std::int64_t>},
        {"double", &readAs<double>},
        {"String", &readAs<std::string>},
        {"bool", &readAs<bool>},
        {"DateTime", &readAs<DateTime>},
        {"ByteData", &readAs<ByteData>},
        {"Duration", &readAs<Duration>},
        {"UuidValue", &readAs<Uuid>},
        {"Uri", &readAs<Uri>},
        {"BigInt", &readAs<BigInt>},
    };
  }
};

const Registry& registry() {
  // Built on the first call, once even when several threads arrive together, and not changed
  // afterwards.
  static const Registry instance;
  return instance;
}

// A bare null is an empty Dynamic and needs no wrapper. className must be present, while missing
// data is left to deserializeByClassName, which takes it as null.
Dynamic readWrapped(const json::value& element) {
  if (element.is_null()) return Dynamic{};
  const json::object* object = element.if_object();
  if (!object || !object->contains("className")) {
    throw DecodeError("Dynamic fields are encoded as a Map with className and data, but got " +
                      std::string(detail::kindName(element)) + " instead.");
  }
  return Protocol::instance().deserializeByClassName(element);
}

// isSet just selects the class name of the result; repeated elements are kept for a Set too.
Dynamic readList(const json::value& data, bool isSet) {
  const json::array* array = data.if_array();
  if (!array) detail::throwTypeError("List", data);
  Dynamic::List items;
  items.reserve(array->size());
  std::size_t index = 0;
  for (const json::value& element : *array) {
    try {
      items.push_back(readWrapped(element));
    } catch (DecodeError& e) {
      // Each enclosing list adds its own index as the error passes through, so a failure in
      // element 1 of a list that is itself element 0 reads [0][1].
      e.prependIndex(index);
      throw;
    }
    ++index;
  }
  return Dynamic::list(std::move(items), isSet);
}

// Accepts both shapes that Dynamic::map writes. {"a": {"className": "int", "data": 1}} gives the
// text key a with the integer 1; the array of k and v pairs allows other key types, so there the
// keys are wrapped as well.
Dynamic readMap(const json::value& data) {
  Dynamic::Map entries;
  if (const json::object* object = data.if_object()) {
    for (const auto& member : *object) {
      entries.emplace_back(Dynamic::of(std::string(member.key())), readWrapped(member.value()));
    }
  } else if (const json::array* array = data.if_array()) {
    for (const json::value& element : *array) {
      const json::object* pair = element.if_object();
      if (!pair || !pair->contains("k") || !pair->contains("v")) {
        throw DecodeError("Expected a map entry with k and v");
      }
      entries.emplace_back(readWrapped(pair->at("k")), readWrapped(pair->at("v")));
    }
  } else {
    detail::throwTypeError("Map", data);
  }
  return Dynamic::map(std::move(entries));
}

}  // namespace

// The encode function casts value_ back to List without checking the result, so value_ and encode_
// must be set as a pair. The same holds for map and raw.
Dynamic Dynamic::list(List items, bool isSet) {
  Dynamic out;
  out.className_ = isSet ? "Set" : "List";
  out.value_ = std::move(items);
  out.encode_ = [](const std::any& held, json::storage_ptr sp) {
    json::array array(sp);
    for (const Dynamic& item : *std::any_cast<List>(&held)) {
      array.push_back(Protocol::instance().wrapWithClassName(item, sp));
    }
    return json::value(std::move(array));
  };
  return out;
}

Dynamic Dynamic::map(Map entries) {
  Dynamic out;
  out.className_ = "Map";
  out.value_ = std::move(entries);
  out.encode_ = [](const std::any& held, json::storage_ptr sp) {
    const Map& map = *std::any_cast<Map>(&held);
    const Protocol& protocol = Protocol::instance();
    // One key that isn't text moves the whole map to the pair form. An empty map leaves this true
    // and is written as {}.
    bool textKeys = true;
    for (const auto& [key, value] : map) textKeys = textKeys && key.get<std::string>();
    if (textKeys) {
      json::object object(sp);
      for (const auto& [key, value] : map) {
        // Of two entries with the same text key, the later value replaces the earlier one.
        object[*key.get<std::string>()] = protocol.wrapWithClassName(value, sp);
      }
      return json::value(std::move(object));
    }
    json::array array(sp);
    for (const auto& [key, value] : map) {
      json::object pair(sp);
      pair["k"] = protocol.wrapWithClassName(key, sp);
      pair["v"] = protocol.wrapWithClassName(value, sp);
      array.push_back(std::move(pair));
    }
    return json::value(std::move(array));
  };
  return out;
}

Dynamic Dynamic::raw(std::string className, json::value data) {
  Dynamic out;
  out.className_ = std::move(className);
  out.value_ = std::move(data);
  out.encode_ = [](const std::any& held, json::storage_ptr sp) {
    // Copies into the storage of sp and leaves value_ as it is, so the same Dynamic can be encoded
    // again.
    return json::value(*std::any_cast<json::value>(&held), sp);
  };
  return out;
}

json::value Dynamic::toJson(json::storage_ptr sp) const {
  // Without an encode function there is no value to write, so the result is null.
  if (!encode_) return json::value(nullptr, sp);
  return encode_(value_, sp);
}

const Protocol& Protocol::instance() {
  static const Protocol protocol;
  return protocol;
}

// Registered models and enums are looked up first, so they win over a built-in of the same name.
// Their readers also get null data, whereas a built-in with null data gives an empty Dynamic.
// List, Set and Map refuse null data with a type error.
Dynamic Protocol::deserializeByClassName(const json::value& wrapped) const {
  const json::object* object = wrapped.if_object();
  if (!object) detail::throwTypeError("Map with className and data", wrapped);
  static const json::value kNull;
  const json::value* data = object->if_contains("data");
  // Pointing at a shared null makes a missing data member behave just like "data": null.
  if (!data) data = &kNull;
  const json::value* name = object->if_contains("className");
  const json::string* text = name ? name->if_string() : nullptr;

  const Registry& r = registry();
  if (text) {
    if (auto it = r.registered.find(*text); it != r.registered.end()) return it->second(*data);
  }
  const std::string_view builtInName = text ? std::string_view(*text) : std::string_view();
  if (text) {
    if (builtInName == "null") return Dynamic{};
    if (auto it = r.builtIn.find(builtInName); it != r.builtIn.end()) {
      if (data->is_null()) return Dynamic{};
      return it->second(*data);
    }
    if (builtInName == "List" || builtInName == "Set") return readList(*data, builtInName == "Set");
    if (builtInName == "Map") return readMap(*data);
    for (std::string_view raw : kRawNames) {
      if (builtInName == raw) return Dynamic::raw(std::string(raw), *data);
    }
  }
  throw DecodeError("No deserialization found for type named " +
                    (text ? std::string(*text) : (name ? json::serialize(*name) : "null")));
}

// Arrays and objects without a text __className__ have no name. Scalars use their kind, so 5 gives
// "int", and a name such as dazururare.X gives X.
std::optional<std::string> Protocol::getClassNameForObject(const json::value& value) const {
  if (value.is_array()) return std::nullopt;
  if (!value.is_object()) return std::string(detail::kindName(value));
  const json::value* name = value.get_object().if_contains("__className__");
  if (!name || !name->is_string()) return std::nullopt;
  std::string_view text = name->get_string();
  constexpr std::string_view kPrefix = "dazururare.";
  if (text.starts_with(kPrefix)) text.remove_prefix(kPrefix.size());
  return std::string(text);
}

json::object Protocol::wrapWithClassName(const Dynamic& value, json::storage_ptr sp) const {
  return wrapped(value.className(), value.toJson(sp), sp);
}

// A plain array can't be wrapped this way, because its JSON doesn't tell a List from a Set; it
// raises EncodeError.
json::object Protocol::wrapWithClassName(const json::value& value, json::storage_ptr sp) const {
  auto name = getClassNameForObject(value);
  if (!name) {
    throw EncodeError("Could not find class name for " +
                      std::string(value.is_array() ? "List" : "Map") + " in serialization.");
  }
  return wrapped(*name, json::value(value, sp), sp);
}

json::object Protocol::wrapped(std::string_view className, json::value data, json::storage_ptr sp) {
  json::object out(sp);
  out.reserve(2);
  out.emplace("className", className);
  out.emplace("data", std::move(data));
  return out;
}

// The error_code overload keeps Boost exceptions for malformed text from reaching callers, who
// then have just DecodeError to handle.
json::value Protocol::parse(std::string_view text) {
  boost::system::error_code ec;
  json::value value = json::parse(text, ec);
  if (ec) throw DecodeError("Invalid JSON: " + ec.message());
  return value;
}

// Covers models and enums, not built-ins: "int" gives false, so checkClassName ignores it.
bool Protocol::isRegistered(std::string_view className) const {
  return registry().registered.contains(className);
}

// The span points into the registry, which lives until the program ends; the order is that of
// RegisteredTypes.
std::span<const std::string_view> Protocol::registeredClassNames() const {
  return registry().registeredNames;
}

}  // namespace dzr
