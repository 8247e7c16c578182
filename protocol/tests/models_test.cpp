/*
 * Checks how model structs turn into JSON text and back. One half is generic: compile-time loops
 * over the registered types build a filled value of each model, encode it, decode it and compare
 * the texts, and then hold the declared field names against a fixed table. The other half pins
 * exact texts for a few models, covering optional fields, enum names, nested objects and rejected
 * input. The generic tests share the two helpers at the top, which walk the same field
 * descriptions, so a field added to a model is picked up there by itself but must also be entered
 * in the table.
 */
#include <map>

#include <gtest/gtest.h>

#include "dzr/protocol/protocol.hpp"

namespace dzr {
namespace {

json::value parse(std::string_view text) {
  return Protocol::parse(text);
}

// Fills every field, optional ones included (or left out), with values that differ per field.
template <class T>
T sample(bool withOptionals, std::int64_t& counter) {
  // Counts on each call, including the calls for the enclosing model and for the optional wrapper.
  // A model whose first field is a plain integer gives it counter 2, so 2000006; if that field is
  // optional, the wrapper takes 2 and the integer gets 3, so 3000009.
  ++counter;
  if constexpr (isOptional<T>) {
    // Returning here also skips whatever the optional would have contained, so a nested model held
    // in an optional field is not visited in that pass.
    if (!withOptionals) return std::nullopt;
    return sample<typename T::value_type>(withOptionals, counter);
  } else if constexpr (std::is_same_v<T, bool>) {
    return counter % 2 == 0;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return counter * 1000003;
  } else if constexpr (std::is_same_v<T, double>) {
    return static_cast<double>(counter) + 0.25;  // exact in binary: round trips unchanged
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The text mixes a quote, a backslash, a slash, multi-byte characters and control characters,
    // so that escaping is exercised in both directions. The number keeps two string fields apart
    // if they were swapped.
    return "tekst \"" + std::to_string(counter) + "\" é€ \\ / \t\n\x01\x1f";
  } else if constexpr (std::is_same_v<T, DateTime>) {
    // One step is 1234.567891 seconds, so counter 1 gives 00:20:34.567891 on that day. The odd
    // microseconds make a loss of fractional digits between decoding and encoding visible in the
    // text.
    return makeDateTime(2025, 3, 14) + std::chrono::microseconds{counter * 1'234'567'891};
  } else if constexpr (isList<T>) {
    // Braces matter twice. They evaluate the two calls from left to right, so the first element
    // gets the lower numbers, and for a list of integers they mean two elements rather than a size
    // and a fill value. Lists are filled in both passes, so a model that held a list of itself
    // would recurse without end.
    return T{sample<typename T::value_type>(withOptionals, counter),
             sample<typename T::value_type>(withOptionals, counter)};
  } else if constexpr (Enum<T>) {
    // The enumerator is chosen by position, not by its numeric value. With the two values of
    // RoleScope, counter 3 gives 3 % 2 = 1 and so the second one, crossLocation.
    constexpr auto count = boost::mp11::mp_size<boost::describe::describe_enumerators<T>>::value;
    T out{};
    std::size_t index = 0;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto D) {
      // The loop cannot stop early, so index is raised for each enumerator and only one position
      // matches.
      if (index++ == static_cast<std::size_t>(counter) % count) out = D.value;
    });
    return out;
  } else {
    T out{};
    // Whatever matched no branch above is treated as a described struct and filled field by field
    // in FieldsOf order. A new kind of scalar field therefore needs its own branch before this
    // one.
    boost::mp11::mp_for_each<FieldsOf<T>>([&](auto D) {
      using F = std::remove_cvref_t<decltype(out.*D.pointer)>;
      out.*D.pointer = sample<F>(withOptionals, counter);
    });
    return out;
  }
}

// The argument serves only to deduce T; its contents are not read. The names come from the type's
// description, so optional fields are listed even when they are empty.
template <class T>
std::vector<std::string> keysOf(const T&) {
  std::vector<std::string> keys;
  boost::mp11::mp_for_each<FieldsOf<T>>([&](auto D) { keys.emplace_back(D.name); });
  return keys;
}

TEST(Models, EveryModelRoundTripsWithAndWithoutOptionalFields) {
  // Wrapping each type in mp_identity hands the lambda an empty tag. Without it mp_for_each would
  // create a value of each registered type just to pass the type along.
  boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, RegisteredTypes>>(
      [](auto type) {
        using T = typename decltype(type)::type;
        // The registered types include enums, which have no fields to compare and are skipped
        // here.
        if constexpr (Model<T>) {
          for (bool withOptionals : {true, false}) {
            // Restarting at zero for each pass makes the values depend only on the type and the
            // pass, so a failure repeats with the same text.
            std::int64_t counter = 0;
            const T original = sample<T>(withOptionals, counter);
            const std::string text = encodeToString(original);
            // Text written directly equals the serialised JSON value.
            EXPECT_EQ(json::serialize(encodeAs(original)), text) << classNameOf<T>();
            const T decoded = Protocol::instance().decode<T>(text);
            // Decoding is judged by encoding again and comparing texts, which needs no equality
            // operator on the models. A field that the encoder dropped would go unnoticed by this
            // comparison; the key lists below catch that.
            EXPECT_EQ(encodeToString(decoded), text) << classNameOf<T>();

            // "__className__" first, then every present field in declaration order.
            const json::object object = parse(text).as_object();
            std::vector<std::string> written;
            // A JSON object iterates in the order in which its members were parsed, so this list
            // is the order in the text.
            for (const auto& member : object) written.emplace_back(member.key());
            // A fatal check inside the lambda returns from the lambda only: the remaining pass of
            // this model is skipped, but the next model still runs. It also guards front() and
            // erase() against an empty list.
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(written.front(), "__className__");
            EXPECT_EQ(object.at("__className__").as_string(), classNameOf<T>());
            // The class name is not a declared field, so it has to go before the comparison with
            // keysOf.
            written.erase(written.begin());
            std::vector<std::string> expected;
            for (const std::string& key : keysOf(original)) {
              // Filtering on presence means this comparison proves order and the absence of extra
              // members, not completeness, because fields left out are legitimate when optionals
              // are empty.
              if (object.contains(key)) expected.push_back(key);
            }
            EXPECT_EQ(written, expected) << classNameOf<T>();
            if (withOptionals) {
              // With the optionals filled nothing may be missing, so here the full declared list
              // must appear.
              EXPECT_EQ(written, keysOf(original)) << classNameOf<T>();
            }
          }
        }
      });
}

TEST(Models, FieldsInTheirWireOrder) {
  // The agreed wire form of each model.
  const std::map<std::string_view, std::string> expected = {
      {"LocationPermissionSet", "locationId permissions"},
      {"MyAccess", "superadmin crossLocationPermissions locationPermissions"},
      {"ChangeConflict", "current change"},
      {"AppException", "message conflict"},
      {"Location",
       "id name active offersDinner requireSetupChecklist openOnSaturday setupLeadMinutes "
       "setupMinutes requireInspection"},
      {"LocationChangeEvent", "locationId at"},
      {"FutureCallPing", "scheduledAt"},
      {"Booking",
       "id mNumber locationId zaal startTime endTime monitorText organizationId attendeeCount "
       "setupOption reservationNote debtorNote zaalOverride startTimeOverride endTimeOverride "
       "cancelled"},
      {"BookingCateringItem", "id bookingId article quantity room note"},
      {"BookingMaterialItem", "id bookingId article quantity note"},
      {"ReceptionStatus",
       "id bookingId keyStatus lunchTime lunchStatus dinnerTime dinnerStatus keyChange "
       "lunchChange dinnerChange"},
      {"RoomTaskStatus",
       "id bookingId cleaningStatus setupStatus interimTidyDone cleaningChange setupChange "
       "interimTidyChange inspectedAt inspectedByName"},
      {"RoomDayStats",
       "date room cleanings setups cleanMedianMinutes cleanP90Minutes setupMedianMinutes "
       "setupP90Minutes lateSetups notReadyAtStart inspections inspectionsRefused"},
      {"PersonRoomStats", "userId userName cleanings setups cleanMedianMinutes setupMedianMinutes"},
      {"RoomStats", "days people dayTotals roomTotals"},
      {"SetupChecklistItem", "id bookingId label sortOrder done lastChange"},
      {"BookingOverview",
       "booking receptionStatus roomTaskStatus cateringItems materialItems organization "
       "setupChecklist arrangementCategories"},
      {"ArrangementRule", "id articleText category"},
      {"QuarterHourSlot", "time doneCount expectedCount"},
      {"LunchQuarterOverview", "slots totalDone totalExpected"},
      {"MultiDayBooking",
       "mNumber locationId zaal monitorText organizationName dayIndex totalDays"},
      {"WeekDayOverview", "date open lunchCount dinnerCount"},
      {"WeekOverview", "weekNumber weekStart days"},
      {"WeekDoorzitter", "mNumber zaal monitorText organizationName startDate totalDays"},
      {"ReportSectionDefinition", "id locationId title sortOrder active"},
      {"ReportSectionItemDefinition", "id sectionDefinitionId label kind sortOrder active"},
      {"DailyReport", "id locationId date closed"},
      {"DailyReportSection", "id dailyReportId sectionDefinitionId status"},
      {"DailyReportSectionItem", "id dailyReportSectionId itemDefinitionId checked text"},
      {"DailyReportPoint",
       "id dailyReportSectionId text assignedUserId importantForTomorrow done sortOrder added"},
      {"DailyReportSectionItemView", "item label kind"},
      {"DailyReportSectionView", "section definitionTitle items points"},
      {"DailyReportOverview", "report sections incompleteTaskLines"},
      {"BoxAgendaEntry", "id date locationId mNumber organizationName boxCount placed"},
      {"BoxBarcode", "id boxAgendaEntryId code"},
      {"BoxAgendaEntryOverview", "entry barcodes"},
      {"LostFoundItem",
       "id locationId date zaal employeeName itemDescription notes mNumber status claimedByName "
       "claimedByContact claimedAt pickupNote pickedUpByEmployeeName pickedUpAt"},
      {"ChangeLogEntry",
       "id locationId entityType entityId userName summary createdAt userId bookingId field "
       "before after itemId importRunId seen bookingLabel"},
      {"ChangeMark", "userName at"},
      {"AppUser", "id zitadelSubjectId name email requireSetupChecklistOverride"},
      {"Role",
       "id name scope locationId permissions isSystemRole isHidden requireSetupChecklistOverride"},
      {"UserRoleAssignment", "id userId roleId locationId validFrom validUntil"},
      {"QuickLink", "id label url userId sortOrder groupLabel"},
      {"QuickLinkRole", "id quickLinkId roleId"},
      {"Organization", "id debtorNumber name standingMaterialsNote"},
      {"ImportResult", "created updated cancelled errors importRunId"},
      {"ImportRun", "id kind importedAt userId userName created updated cancelled"},
  };
  // Counting makes the check work both ways. A model without a table entry fails at the lookup,
  // and an entry whose model is gone leaves the count lower than the table size.
  std::size_t models = 0;
  boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, RegisteredTypes>>(
      [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (Model<T>) {
          ++models;
          std::string keys;
          // Joins the names with single spaces, adding none before the first, so ChangeMark
          // becomes "userName at". The table entries must follow the same form exactly.
          for (const std::string& key : keysOf(T{})) keys += (keys.empty() ? "" : " ") + key;
          auto it = expected.find(classNameOf<T>());
          // Leaves the lambda for this model when the name is not in the table, so the end
          // iterator is not dereferenced on the next line.
          ASSERT_NE(it, expected.end()) << classNameOf<T>();
          EXPECT_EQ(keys, it->second) << classNameOf<T>();
        }
      });
  EXPECT_EQ(models, expected.size());
}

TEST(Models, EnumValuesInDeclarationOrder) {
  // Takes an enum value only for its type, so it does not matter which value the empty braces at
  // the calls produce.
  const auto names = [](auto enumTag) {
    using E = decltype(enumTag);
    std::string out;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
        [&](auto D) { out += (out.empty() ? "" : " ") + std::string(D.name); });
    return out;
  };
  // These names are also the text used in JSON, as in "keyStatus":"issued", so renaming an
  // enumerator changes what is written and what can be read.
  EXPECT_EQ(names(ArrangementCategory{}), "koeken lunch diner borrel");
  EXPECT_EQ(names(KeyStatus{}), "notIssued issued returned");
  EXPECT_EQ(names(MealStatus{}), "none upcoming due late done");
  EXPECT_EQ(names(TaskStatus{}), "notApplicable todo inProgress done");
  EXPECT_EQ(names(LostFoundStatus{}), "open claimed pickedUp");
  EXPECT_EQ(names(ReportSectionStatus{}), "open done");
  EXPECT_EQ(names(ReportSectionItemKind{}), "checkbox textField");
  EXPECT_EQ(names(RoleScope{}), "location crossLocation");
}

TEST(Models, OptionalFieldsLeftOutFalseAndEmptyKept) {
  const Location location = decodeAs<Location>(parse(R"({"id":3,"name":"Utrecht","active":true})"));
  // These fields are optional, so the operators test whether a value is present, not what it is. A
  // field holding false would make this check fail, which is the point: absent input must stay
  // absent.
  EXPECT_FALSE(location.offersDinner || location.requireSetupChecklist || location.openOnSaturday);
  EXPECT_EQ(encodeToString(location),
            R"({"__className__":"Location","id":3,"name":"Utrecht","active":true})");

  // An optional that holds false is written, while the unset id and locationId are left out. The
  // plain bools and the scope were not given here and appear with their defaults.
  Role role{
      .name = "Receptie", .permissions = {"receptie"}, .requireSetupChecklistOverride = false};
  EXPECT_EQ(encodeToString(role),
            R"({"__className__":"Role","name":"Receptie","scope":"location",)"
            R"("permissions":["receptie"],"isSystemRole":false,"isHidden":false,)"
            R"("requireSetupChecklistOverride":false})");

  // Zero counts and an empty list are values of required fields, so a default object still writes
  // them.
  EXPECT_EQ(encodeToString(ImportResult{}),
            R"({"__className__":"ImportResult","created":0,"updated":0,"cancelled":0,"errors":[],)"
            R"("importRunId":0})");

  // Null for an optional field reads as absent, and the number 1 is accepted for a bool. Compare
  // the required field below, where null is an error.
  const auto point =
      decodeAs<DailyReportPoint>(parse(R"({"id":1,"dailyReportSectionId":2,"text":"x",
          "assignedUserId":null,"importantForTomorrow":false,"done":1,"sortOrder":0})"));
  EXPECT_FALSE(point.assignedUserId.has_value());
  EXPECT_TRUE(point.done);
  // The null is not written back: once read, an explicit null and a missing member are the same.
  EXPECT_EQ(encodeToString(point).find("assignedUserId"), std::string::npos);
}

TEST(Models, BookingOverviewGoldenForm) {
  // The adjacent raw literals join into one line without whitespace. The text has to match the
  // encoder's own output, with the class name first, fields in declaration order and times with
  // milliseconds and Z, because it is compared character by character at the end.
  const char* text =
      R"({"__className__":"BookingOverview",)"
      R"("booking":{"__className__":"Booking","id":17,"mNumber":"M-1001","locationId":3,)"
      R"("zaal":"Zaal 1","startTime":"2025-03-14T09:00:00.000Z","endTime":)"
      R"("2025-03-14T17:00:00.000Z","monitorText":"Heidag","attendeeCount":12,)"
      R"("zaalOverride":"Zaal 2"},)"
      R"("receptionStatus":{"__className__":"ReceptionStatus","id":5,"bookingId":17,)"
      R"("keyStatus":"issued","lunchTime":"2025-03-14T12:30:00.000Z","lunchStatus":"upcoming",)"
      R"("dinnerStatus":"none"},)"
      R"("roomTaskStatus":{"__className__":"RoomTaskStatus","id":6,"bookingId":17,)"
      R"("cleaningStatus":"todo","setupStatus":"notApplicable"},)"
      R"("cateringItems":[],"materialItems":[],"setupChecklist":[],)"
      R"("arrangementCategories":["koeken","lunch"]})";
  const auto overview = Protocol::instance().decode<BookingOverview>(text);
  // The override wins over the booked room, "Zaal 1".
  EXPECT_EQ(effectiveZaal(overview.booking), "Zaal 2");
  EXPECT_FALSE(overview.booking.cancelled.has_value());
  EXPECT_FALSE(overview.organization.has_value());
  EXPECT_FALSE(overview.roomTaskStatus.interimTidyDone.has_value());
  EXPECT_FALSE(overview.receptionStatus.dinnerTime.has_value());
  EXPECT_EQ(overview.arrangementCategories,
            (std::vector{ArrangementCategory::koeken, ArrangementCategory::lunch}));
  EXPECT_EQ(encodeToString(overview), text);
}

TEST(Models, RequiredFieldMissingOrMistypedFailsTheWholeObject) {
  // An optional field may be missing, but once present it must have the right type, and an integer
  // field does not accept a number with a fraction.
  const char* cases[] = {
      R"({"name":"Utrecht"})",                                    // active missing
      R"({"name":"Utrecht","active":null})",                      // null for a required field
      R"({"name":7,"active":true})",                              // wrong type
      R"({"name":"Utrecht","active":true,"offersDinner":"ja"})",  // optional but mistyped
      R"({"name":"Utrecht","active":true,"id":1.5})",
  };
  for (const char* text : cases) EXPECT_THROW(decodeAs<Location>(parse(text)), DecodeError) << text;
  // The first role is valid and the second has a scope that is no RoleScope name. One bad element
  // fails the whole list; no shortened list comes back.
  EXPECT_THROW(
      decodeAs<std::vector<Role>>(parse(R"([{"name":"a","scope":"location",)"
                                        R"("permissions":[],"isSystemRole":false,)"
                                        R"("isHidden":false},{"name":"b","scope":"global",)"
                                        R"("permissions":[],"isSystemRole":false,)"
                                        R"("isHidden":false}])")),
      DecodeError);
}

TEST(Models, TextForms) {
  // AppException has a text form of its own, whereas the checklist item below is shown as its
  // JSON.
  EXPECT_EQ(toString(AppException{"Locatie bestaat al"}),
            "AppException(message: Locatie bestaat al)");
  // The unset lastChange is left out, but sortOrder shows its default 0 because it is a required
  // field.
  EXPECT_EQ(toString(SetupChecklistItem{.id = 1, .bookingId = 2, .label = "Beamer", .done = true}),
            R"({"__className__":"SetupChecklistItem","id":1,"bookingId":2,"label":"Beamer",)"
            R"("sortOrder":0,"done":true})");
}

}  // namespace
}  // namespace dzr
