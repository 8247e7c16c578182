// Every failure reaches the user as the server's own message, our own text for a local failure
// the user can act on, or one generic Dutch sentence.

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/friendly_error.hpp"
#include "dzr/client/errors.hpp"

namespace dzr::app {
namespace {

using namespace dzr::client;

// Runs a table of failures through friendlyError and compares the text that comes back, then
// checks the two functions that put a prefix before that text. The helpers wrap a typed error in a
// std::exception_ptr, the form in which friendlyError takes it. A row names its own expected text
// or points to this shared sentence, so a change of the generic wording has to be made here too,
// letter for letter.
const char* const generic =
    "Er ging iets mis aan onze kant. Probeer het opnieuw, en als dit blijft gebeuren, laat het "
    "weten.";

template <class E>
std::exception_ptr failure(E error) {
  // The pointer holds a copy made by the static type E, so pass the concrete class: through a
  // reference to a base, the derived part would be cut off and the row would test another type.
  return std::make_exception_ptr(std::move(error));
}

std::exception_ptr appException(const char* message) {
  return failure(client::AppException(dzr::AppException{message}));
}

struct ErrorCase {
  // Becomes part of the test's name, so it must be unique and hold letters and digits, with no
  // spaces.
  const char* name;
  std::function<std::exception_ptr()> make;
  const char* expected;
};

class FriendlyError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FriendlyError, GivesTheServersMessageOrTheGenericText) {
  EXPECT_EQ(friendlyError(GetParam().make()), QString::fromUtf8(GetParam().expected));
}

// An AppException gives its message even when that is empty, while a UserFacingError without a
// text falls back to the generic one. The last two rows hold an int, which no handler for
// std::exception catches, and a null pointer, which must be noticed before it is rethrown because
// std::rethrow_exception requires a non-null one.
INSTANTIATE_TEST_SUITE_P(
    Failures, FriendlyError,
    ::testing::Values(
        ErrorCase{"appException", [] { return appException("Deze sleutel is al uitgegeven."); },
                  "Deze sleutel is al uitgegeven."},
        ErrorCase{"emptyAppException", [] { return appException(""); }, ""},
        ErrorCase{"badRequest", [] { return failure(ClientBadRequest("nope")); }, generic},
        ErrorCase{"unauthorized", [] { return failure(ClientUnauthorized()); }, generic},
        ErrorCase{"forbidden", [] { return failure(ClientForbidden()); }, generic},
        ErrorCase{"notFound", [] { return failure(ClientNotFound()); }, generic},
        ErrorCase{"internal", [] { return failure(ClientInternalServerError()); }, generic},
        ErrorCase{"unknownHttp", [] { return failure(ClientUnknownHttpError(418, "teapot")); },
                  generic},
        ErrorCase{"network", [] { return failure(ClientNetworkError("Connection refused")); },
                  generic},
        ErrorCase{"stream", [] { return failure(MethodStreamError("closed")); }, generic},
        ErrorCase{"decoding", [] { return failure(DecodeError("expected a number")); }, generic},
        ErrorCase{"platform", [] { return failure(std::runtime_error("no keyring")); }, generic},
        ErrorCase{"explainedLocally",
                  [] { return failure(UserFacingError("keychain error 7", "Geen sleutelbos.")); },
                  "Geen sleutelbos."},
        ErrorCase{"localWithoutText", [] { return failure(UserFacingError("keychain", {})); }, generic},
        ErrorCase{"notAnException", [] { return std::make_exception_ptr(42); }, generic},
        ErrorCase{"none", [] { return std::exception_ptr(); }, generic}),
    [](const auto& info) { return info.param.name; });

// The object goes into the sentence as the caller gives it, article included. The load text puts
// the reason on a new line; the action text keeps it on the same one.
TEST(FriendlyError, ScreenTextsPutTheirPrefixBeforeIt) {
  EXPECT_EQ(loadErrorText("Zalen", appException("Geen toegang tot deze locatie.")),
            "Kan Zalen niet laden:\nGeen toegang tot deze locatie.");
  EXPECT_EQ(loadErrorText("het dashboard", failure(ClientNetworkError("down"))),
            QString("Kan het dashboard niet laden:\n") + generic);
  EXPECT_EQ(actionFailedText(failure(ClientUnauthorized())), QString("Actie mislukt: ") + generic);
}

}  // namespace
}  // namespace dzr::app
