#pragma once
// The class registry: decoding by class name, values of unspecified type, and the wrapped
// {"className", "data"} form used for server exceptions and live-stream payloads.

#include <any>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr {

/// Every registered model and enum, in registry order.
using RegisteredTypes = boost::mp11::mp_list<
    LocationPermissionSet, MyAccess, ChangeConflict, AppException, Location, LocationChangeEvent,
    FutureCallPing, ArrangementCategory, ArrangementRule, Booking, BookingCateringItem, BookingMaterialItem,
    BookingOverview, LunchQuarterOverview, MultiDayBooking, QuarterHourSlot, WeekDayOverview,
    WeekDoorzitter, WeekOverview, KeyStatus, MealStatus, ReceptionStatus, RoomTaskStatus, RoomDayStats, PersonRoomStats, RoomStats,
    SetupChecklistItem, TaskStatus, BoxAgendaEntry, BoxAgendaEntryOverview, BoxBarcode,
    ChangeLogEntry, ChangeMark, DailyReport, DailyReportOverview, DailyReportPoint, DailyReportSection,
    DailyReportSectionItem, DailyReportSectionItemView, DailyReportSectionView,
    ReportSectionDefinition, ReportSectionItemDefinition, ReportSectionItemKind,
    ReportSectionStatus, LostFoundItem, LostFoundStatus, ImportResult, ImportRun, Organization, QuickLink,
    QuickLinkRole, Role, RoleScope, UserRoleAssignment, AppUser>;

/// Class name of a declared type: models and enums by name, built-in values by their wire
/// names ("int", "String", "DateTime", …), lists as "List".
template <class T>
constexpr std::optional<std::string_view> classNameForType() {
  if constexpr (isOptional<T>) {
    return classNameForType<typename T::value_type>();
  } else if constexpr (Named<T>) {
    return classNameOf<T>();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "int";
  } else if constexpr (std::is_same_v<T, double>) {
    return "double";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "String";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return "DateTime";
  } else if constexpr (std::is_same_v<T, ByteData>) {
    return "ByteData";
  } else if constexpr (std::is_same_v<T, Duration>) {
    return "Duration";
  } else if constexpr (std::is_same_v<T, Uuid>) {
    return "UuidValue";
  } else if constexpr (std::is_same_v<T, Uri>) {
    return "Uri";
  } else if constexpr (std::is_same_v<T, BigInt>) {
    return "BigInt";
  } else if constexpr (isList<T>) {
    return "List";
  } else {
    return std::nullopt;
  }
}

/// A value of unspecified type together with its class name.
class Dynamic {
 public:
  using List = std::vector<Dynamic>;
  using Map = std::vector<std::pair<Dynamic, Dynamic>>;

  /// The absent value, class name "null".
  Dynamic() = default;

  template <class T>
  static Dynamic of(T value) {
    static_assert(classNameForType<T>().has_value() && !isList<T> && !isOptional<T>,
                  "Dynamic holds single values with a class name");
    Dynamic out;
    out.className_ = std::string(*classNameForType<T>());
    out.value_ = std::move(value);
    out.encode_ = [](const std::any& held, json::storage_ptr sp) {
      return encodeAs(*std::any_cast<T>(&held), std::move(sp));
    };
    return out;
  }
  /// "List" or "Set" of values.
  static Dynamic list(List items, bool isSet = false);
  /// "Map" of key/value pairs.
  static Dynamic map(Map entries);
  /// A recognised built-in name without a model of its own (vector, bit, geography);
  /// keeps its JSON as it came.
  static Dynamic raw(std::string className, json::value data);

  const std::string& className() const { return className_; }
  bool isNull() const { return className_ == "null"; }

  /// The held value, or nullptr when it holds another type.
  template <class T>
  const T* get() const {
    return std::any_cast<T>(&value_);
  }

  /// The value's own JSON (what goes under "data").
  json::value toJson(json::storage_ptr sp = {}) const;

 private:
  std::string className_ = "null";
  std::any value_;
  json::value (*encode_)(const std::any&, json::storage_ptr) = nullptr;
};

/// The class registry. One shared instance.
class Protocol {
 public:
  static const Protocol& instance();

  /// Reads JSON as the declared type.
  template <class T>
  T deserialize(const json::value& value) const {
    return decodeAs<T>(value);
  }

  /// Reads {"className": …, "data": …}.
  Dynamic deserializeByClassName(const json::value& wrapped) const;

  template <class T>
  static std::optional<std::string_view> getClassNameForType() {
    return classNameForType<T>();
  }

  /// Class name of a plain JSON value; an object with a text "__className__" gives that
  /// text without a leading "dazururare.".
  std::optional<std::string> getClassNameForObject(const json::value& value) const;
  std::optional<std::string> getClassNameForObject(const Dynamic& value) const {
    return value.className();
  }
  template <class T>
  std::optional<std::string> getClassNameForObject(const T& value) const {
    if constexpr (isOptional<T>) {
      if (!value) return "null";
      return getClassNameForObject(*value);
    } else {
      auto name = classNameForType<T>();
      if (!name) return std::nullopt;
      return std::string(*name);
    }
  }

  /// {"className": name, "data": value}.
  json::object wrapWithClassName(const Dynamic& value, json::storage_ptr sp = {}) const;
  json::object wrapWithClassName(const json::value& value, json::storage_ptr sp = {}) const;
  template <class T>
  json::object wrapWithClassName(const T& value, json::storage_ptr sp = {}) const {
    if constexpr (isOptional<T>) {
      if (!value) return wrapped("null", json::value(nullptr, sp), sp);
      return wrapWithClassName(*value, sp);
    } else if constexpr (isList<T>) {
      json::array items(sp);
      items.reserve(value.size());
      for (const auto& element : value) items.push_back(wrapWithClassName(element, sp));
      return wrapped("List", std::move(items), sp);
    } else {
      return wrapped(*classNameForType<T>(), encodeAs(value, sp), sp);
    }
  }

  template <class T>
  std::string encode(const T& value) const {
    return encodeToString(value);
  }

  /// Parses JSON text and reads it as the declared type.
  template <class T>
  T decode(std::string_view text) const {
    return decodeAs<T>(parse(text));
  }

  static json::value parse(std::string_view text);

  bool isRegistered(std::string_view className) const;
  std::span<const std::string_view> registeredClassNames() const;

 private:
  Protocol() = default;
  static json::object wrapped(std::string_view className, json::value data, json::storage_ptr sp);
};

}  // namespace dzr
