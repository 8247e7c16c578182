/*
 * Exercises the lookup from class names to types and back. Wrapped JSON, an object with className
 * and data, is decoded into a Dynamic, whose content is then fetched by type, and values are
 * wrapped again to see that they read back the same. Exact error messages are pinned for several
 * kinds of bad input. The tests also cover the separate "__className__" member inside an object,
 * which can redirect the decoding of a declared type. They share one reference to the protocol
 * instance and only query it, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "dzr/protocol/protocol.hpp"

namespace dzr {
namespace {

const Protocol& protocol = Protocol::instance();
json::value parse(std::string_view text) {
  return Protocol::parse(text);
}

// Gives the error message as a value, so tests can compare it in one line. Input that decodes
// after all yields a text that no expected message equals, and exceptions other than DecodeError
// pass through and fail the test.
std::string failureOf(std::string_view wrapped) {
  try {
    protocol.deserializeByClassName(parse(wrapped));
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(Registry, KnowsEveryModelAndEnumByName) {
  // The 47 models of the wire order table in the model tests plus the 8 enums listed there.
  // Registering another type means raising this number.
  EXPECT_EQ(protocol.registeredClassNames().size(), 55u);
  for (std::string_view name : protocol.registeredClassNames()) {
    EXPECT_TRUE(protocol.isRegistered(name)) << name;
  }
  // String can be decoded by class name, as the built-ins below show, but it is not a registered
  // name: registration covers only models and enums.
  EXPECT_FALSE(protocol.isRegistered("String"));
  EXPECT_FALSE(protocol.isRegistered("Unknown"));
}

TEST(Registry, DecodesWrappedModelsEnumsAndBuiltIns) {
  const Dynamic event = protocol.deserializeByClassName(parse(
      R"({"className":"LocationChangeEvent","data":{"locationId":3,"at":"2025-03-14T10:00:00.000Z"}})"));
  // get returns a pointer, so the type is checked with a fatal assertion before the pointer is
  // used.
  ASSERT_NE(event.get<LocationChangeEvent>(), nullptr);
  EXPECT_EQ(event.get<LocationChangeEvent>()->locationId, 3);

  const Dynamic error = protocol.deserializeByClassName(
      parse(R"({"className":"AppException","data":{"message":"Geen toegang"}})"));
  ASSERT_NE(error.get<AppException>(), nullptr);
  EXPECT_EQ(error.get<AppException>()->message, "Geen toegang");
  EXPECT_FALSE(error.get<AppException>()->conflict);

  // A refused change says what the value is now and who set it, beside the full message.
  const Dynamic conflict = protocol.deserializeByClassName(parse(
      R"({"className":"AppException","data":{"message":"Intussen gewijzigd door Piet om 10:41: )"
      R"(Klaar","conflict":{"current":"done","change":{"userName":"Piet",)"
      R"("at":"2025-03-14T10:41:00.000Z"}}}})"));
  ASSERT_NE(conflict.get<AppException>(), nullptr);
  // Refers into the Dynamic above, which has to stay alive while the fields are checked.
  const auto& refused = conflict.get<AppException>()->conflict;
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->current, "done");
  ASSERT_TRUE(refused->change);
  EXPECT_EQ(refused->change->userName, "Piet");
  EXPECT_EQ(refused->change->at, makeDateTime(2025, 3, 14, 10, 41));

  // An enum's data is the bare name, not an object.
  const Dynamic status =
      protocol.deserializeByClassName(parse(R"({"className":"KeyStatus","data":"returned"})"));
  EXPECT_EQ(*status.get<KeyStatus>(), KeyStatus::returned);

  struct BuiltIn {
    const char* wrapped;
    const char* className;
  };
  // className is the name expected after decoding, which can differ from the wrapped one: an int
  // whose data is null becomes "null", and class "null" ignores its data. A 5 sent as double stays
  // a double. The ByteData entry needs the delimiter j because its text contains a parenthesis
  // followed by a quote, which would end a plain raw string.
  const BuiltIn builtIns[] = {
      {R"({"className":"int","data":5})", "int"},
      {R"({"className":"double","data":5})", "double"},
      {R"({"className":"String","data":"x"})", "String"},
      {R"({"className":"bool","data":1})", "bool"},
      {R"({"className":"DateTime","data":0})", "DateTime"},
      {R"j({"className":"ByteData","data":"decode('AA==', 'base64')"})j", "ByteData"},
      {R"({"className":"Duration","data":10})", "Duration"},
      {R"({"className":"UuidValue","data":"123e4567-e89b-42d3-a456-426614174000"})", "UuidValue"},
      {R"({"className":"Uri","data":"https://example.com"})", "Uri"},
      {R"({"className":"BigInt","data":"12345678901234567890"})", "BigInt"},
      {R"({"className":"GeographyPoint","data":{"x":1}})", "GeographyPoint"},
      {R"({"className":"Vector","data":[1,2]})", "Vector"},
      {R"({"className":"null","data":5})", "null"},
      {R"({"className":"int","data":null})", "null"},
  };
  for (const BuiltIn& b : builtIns) {
    const Dynamic value = protocol.deserializeByClassName(parse(b.wrapped));
    EXPECT_EQ(value.className(), b.className) << b.wrapped;
    // What is wrapped again reads back as the same value.
    const json::object again = protocol.wrapWithClassName(value);
    // Compares with the first rewrapped form rather than with the input, since input such as 1 for
    // a bool need not be written back as it came.
    EXPECT_EQ(json::value(protocol.wrapWithClassName(protocol.deserializeByClassName(again))),
              json::value(again))
        << b.wrapped;
  }
}

TEST(Registry, ListsSetsAndMapsOfWrappedValues) {
  // A null element stands bare in the list, while the other elements carry their own className,
  // also inside the nested list.
  const char* list = R"({"className":"List","data":[{"className":"int","data":1},null,)"
                     R"({"className":"List","data":[{"className":"String","data":"a"}]}]})";
  const Dynamic value = protocol.deserializeByClassName(parse(list));
  ASSERT_NE(value.get<Dynamic::List>(), nullptr);
  const Dynamic::List& items = *value.get<Dynamic::List>();
  // Fatal, because the lines below index up to the third element.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(*items[0].get<std::int64_t>(), 1);
  EXPECT_TRUE(items[1].isNull());
  EXPECT_EQ(items[2].className(), "List");

  // A set keeps its own name, even when empty, and does not turn into a List.
  EXPECT_EQ(protocol.deserializeByClassName(parse(R"({"className":"Set","data":[]})")).className(),
            "Set");

  // A map with text keys is written as a plain object. Other keys, as in the int example further
  // down, need a list of k and v pairs, since JSON member names can only be text. Each form must
  // come back as it went in.
  const char* textKeys = R"({"className":"Map","data":{"a":{"className":"int","data":1}}})";
  const Dynamic map = protocol.deserializeByClassName(parse(textKeys));
  EXPECT_EQ(json::value(protocol.wrapWithClassName(map)), parse(textKeys));

  const char* otherKeys =
      R"({"className":"Map","data":[{"k":{"className":"int","data":1},"v":{"className":"bool","data":true}}]})";
  EXPECT_EQ(
      json::value(protocol.wrapWithClassName(protocol.deserializeByClassName(parse(otherKeys)))),
      parse(otherKeys));

  // Elements must be wrapped too. The message names the kind of value found instead, int here and
  // List in the next check.
  EXPECT_EQ(failureOf(R"({"className":"List","data":[1]})"),
            "Dynamic fields are encoded as a Map with className and data, but got int instead.");
  EXPECT_EQ(failureOf(R"({"className":"List","data":[[1]]})"),
            "Dynamic fields are encoded as a Map with className and data, but got List instead.");
}

TEST(Registry, UnknownNamesFail) {
  EXPECT_EQ(failureOf(R"({"className":"Banana","data":{}})"),
            "No deserialization found for type named Banana");
  // A className that is not text is reported like an unknown name, with the value printed in the
  // message.
  EXPECT_EQ(failureOf(R"({"className":5,"data":{}})"), "No deserialization found for type named 5");
  EXPECT_EQ(failureOf(R"({"className":"KeyStatus","data":"lost"})"),
            "Value \"lost\" cannot be converted to \"KeyStatus\"");
  // The outermost value must be an object as well; a list is refused before there is any name to
  // look up.
  EXPECT_THROW(protocol.deserializeByClassName(parse("[1]")), DecodeError);
}

TEST(Registry, ClassNameMemberOfADeclaredType) {
  const char* access =
      R"({"superadmin":true,"crossLocationPermissions":[],"locationPermissions":[]})";
  // Skipping the first character drops the opening brace, so the class name can be put in front of
  // the existing members.
  const std::string same = R"({"__className__":"MyAccess",)" + std::string(access + 1);
  const std::string unknown = R"({"__className__":"OldAccess",)" + std::string(access + 1);
  EXPECT_TRUE(protocol.decode<MyAccess>(same).superadmin);
  // A name that is not registered does not block decoding: the object is read as the declared
  // type.
  EXPECT_TRUE(protocol.decode<MyAccess>(unknown).superadmin);

  // An object that says it is another registered class is read as that class and refused.
  const std::string other = R"({"__className__":"AppException","message":"x"})";
  EXPECT_THROW(protocol.decode<MyAccess>(other), DecodeError);
  // The expected message is about the name field of Location. That shows the object is decoded as
  // the class it names first, so an error inside it surfaces before any mismatch with MyAccess.
  const std::string brokenOther = R"({"__className__":"Location","name":1})";
  try {
    protocol.decode<MyAccess>(brokenOther);
    // Reached only if nothing was thrown; without it a successful decode would pass the test
    // silently.
    FAIL();
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "Expected String but got int");
  }
}

TEST(Registry, ClassNamesOfValues) {
  EXPECT_EQ(protocol.getClassNameForObject(parse("null")), "null");
  EXPECT_EQ(protocol.getClassNameForObject(parse("1")), "int");
  EXPECT_EQ(protocol.getClassNameForObject(parse("1.5")), "double");
  EXPECT_EQ(protocol.getClassNameForObject(parse("\"a\"")), "String");
  EXPECT_EQ(protocol.getClassNameForObject(parse("true")), "bool");
  // The part before the dot is dropped, so a name with a module prefix still finds its class.
  EXPECT_EQ(protocol.getClassNameForObject(parse(R"({"__className__":"dazururare.Booking"})")),
            "Booking");
  // No value at all means no name could be given. That differs from the text "null", which is the
  // class name of a null value and of an empty optional.
  EXPECT_EQ(protocol.getClassNameForObject(parse(R"({"a":1})")), std::nullopt);
  EXPECT_EQ(protocol.getClassNameForObject(parse("[]")), std::nullopt);

  EXPECT_EQ(protocol.getClassNameForObject(Location{}), "Location");
  EXPECT_EQ(protocol.getClassNameForObject(MealStatus::late), "MealStatus");
  EXPECT_EQ(protocol.getClassNameForObject(makeDateTime(2025, 1, 1)), "DateTime");
  EXPECT_EQ(protocol.getClassNameForObject(std::optional<Location>{}), "null");
  EXPECT_EQ(Protocol::getClassNameForType<std::vector<Location>>(), "List");
  EXPECT_EQ(Protocol::getClassNameForType<Uuid>(), "UuidValue");
}

TEST(Registry, WrapsWithClassName) {
  const LocationChangeEvent event{3, makeDateTime(2025, 3, 14, 10)};
  EXPECT_EQ(json::serialize(protocol.wrapWithClassName(event)),
            R"({"className":"LocationChangeEvent","data":{"__className__":"LocationChangeEvent",)"
            R"("locationId":3,"at":"2025-03-14T10:00:00.000Z"}})");
  // Elements of a typed list are wrapped one by one, so the reader needs no knowledge of the
  // element type.
  EXPECT_EQ(
      json::serialize(protocol.wrapWithClassName(std::vector<std::int64_t>{1, 2})),
      R"({"className":"List","data":[{"className":"int","data":1},{"className":"int","data":2}]})");
  try {
    // A raw JSON list has no class name, as the nullopt for "[]" above shows, so wrapping it fails
    // instead of writing something that could not be read back.
    protocol.wrapWithClassName(parse("[1]"));
    FAIL();
  } catch (const EncodeError& e) {
    EXPECT_STREQ(e.what(), "Could not find class name for List in serialization.");
  }
  // Whatever is wrapped reads back as the same value.
  const Dynamic back = protocol.deserializeByClassName(protocol.wrapWithClassName(event));
  EXPECT_EQ(encodeToString(*back.get<LocationChangeEvent>()), encodeToString(event));
}

}  // namespace
}  // namespace dzr
