// The pure rules of the browser sign-in: random texts, PKCE, scopes, the authorization URL and
// the check of the answer on the loopback address.
#include <set>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "auth/provider_http.hpp"
#include "auth/sign_in_error.hpp"
#include "auth/sign_in_request.hpp"

namespace dzr::auth {
namespace {

// Checks the side-effect-free steps of the sign-in by feeding them fixed inputs and comparing
// whole results. The steps follow the order of a real attempt: random text gives the state and the
// verifier, the verifier is hashed into a challenge, the scopes are filtered, the URL is
// assembled, and the answer is taken apart into a code or a SignInError. No network, storage or
// shared state is involved, so the tests can run in any order. Most are tables whose loop names
// the failing row through a trace or a message.
TEST(SignInRequest, RandomStringsHaveTheLengthAndAlphabetAndDiffer) {
  const QRegularExpression alphabet(QStringLiteral("^[0-9a-zA-Z]*$"));
  for (const int length : {0, 32, 64}) {
    const QString text = randomString(length);
    EXPECT_EQ(text.size(), length);
    EXPECT_TRUE(alphabet.match(text).hasMatch()) << text.toStdString();
  }
  // 2000 draws of 62 characters: every character of the alphabet shows up.
  std::set<QChar> seen;
  for (const QChar c : randomString(2000)) seen.insert(c);
  // 10 digits, 26 lower-case and 26 upper-case letters make 62. With even draws, the chance that
  // one is missing after 2000 is about 62 × (61/62)^2000, far below one in a billion, so this does
  // not fail by luck.
  EXPECT_EQ(seen.size(), 62u);
  EXPECT_NE(randomString(64), randomString(64));
}

TEST(SignInRequest, CodeChallengeIsUnpaddedBase64urlOfSha256) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

// The result follows our order and not the provider's: "email, offline_access, openid, profile"
// gives "openid, profile, email". Names match by exact case, extra scopes are dropped, and an
// empty list gives an empty list.
TEST(SignInRequest, ScopesAreThoseTheProviderSupportsInOurOrder) {
  const struct {
    QStringList supported;
    QStringList expected;
  } cases[] = {
      {{"openid", "profile", "email"}, {"openid", "profile", "email"}},
      {{"openid", "email"}, {"openid", "email"}},
      {{"email", "offline_access", "openid", "profile"}, {"openid", "profile", "email"}},
      {{}, {}},
      {{"Openid", "EMAIL"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(requestedScopes(c.supported), c.expected) << c.supported.join(',').toStdString();
  }
}

TEST(SignInRequest, AuthorizationUrlHasItsParametersInOrderFullyEncoded) {
  AuthorizationRequest request{
      .authorizationEndpoint = QUrl(QStringLiteral("https://id.example.com/oauth/v2/authorize")),
      .clientId = QStringLiteral("2871@dazururare+desk"),
      .redirectUri = QUrl(QStringLiteral("http://localhost:51239/callback")),
      .scopes = {"openid", "email"},
      .state = QStringLiteral("st4te"),
      .codeChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"),
  };
  // Comparing the whole string pins both order and encoding. The "+" in the client id must become
  // %2B, because a form decoder would read a bare "+" as a space and see another client.
  EXPECT_EQ(
      authorizationUrl(request).toString(QUrl::FullyEncoded).toStdString(),
      "https://id.example.com/oauth/v2/authorize?response_type=code&scope=openid%20email"
      "&client_id=2871%40dazururare%2Bdesk"
      "&redirect_uri=http%3A%2F%2Flocalhost%3A51239%2Fcallback&state=st4te"
      "&code_challenge_method=S256&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

  // A query the endpoint already has stays in front; no scope at all is an empty value.
  request.authorizationEndpoint = QUrl(QStringLiteral("https://id.example.com/auth?tenant=7"));
  request.scopes = {};
  EXPECT_TRUE(
      authorizationUrl(request)
          .toString(QUrl::FullyEncoded)
          .startsWith(QStringLiteral(
              "https://id.example.com/auth?tenant=7&response_type=code&scope=&client_id=")));
}

// The state is compared first and by exact case, so an error answer with the wrong state reports
// the state and not the error. The path is not looked at: the favicon row has the right state and
// fails only because it has no code.
TEST(SignInRequest, TheCallbackMustCarryOurStateAndACode) {
  const QString state = QStringLiteral("Ab3");
  const struct {
    const char* callback;
    const char* code;  // null: fails with
    const char* failure;
  } cases[] = {
      {"http://localhost:51239/callback?code=c0de%2Bx&state=Ab3", "c0de+x", nullptr},
      {"http://localhost:51239/callback?state=Ab3&code=xyz&iss=http%3A%2F%2Flocalhost", "xyz",
       nullptr},
      {"http://localhost:51239/callback?code=xyz&state=Ab4", nullptr, "State does not match"},
      {"http://localhost:51239/callback?code=xyz&state=ab3", nullptr, "State does not match"},
      {"http://localhost:51239/callback?code=xyz", nullptr, "State does not match"},
      {"http://localhost:51239/callback?error=access_denied&state=Ab4", nullptr,
       "State does not match"},
      {"http://localhost:51239/callback?error=access_denied&error_description=Nope&state=Ab3",
       nullptr, "The provider sent no code: access_denied — Nope"},
      {"http://localhost:51239/favicon.ico?state=Ab3", nullptr,
       "The provider sent no code: (no error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    if (c.code) {
      EXPECT_EQ(authorizationCode(QUrl(QString::fromLatin1(c.callback)), state),
                QString::fromLatin1(c.code));
    } else {
      try {
        authorizationCode(QUrl(QString::fromLatin1(c.callback)), state);
        // Without this line a row that should fail but returns normally would pass unnoticed.
        ADD_FAILURE() << "accepted";
      } catch (const SignInError& error) {
        EXPECT_STREQ(error.what(), c.failure);
      }
    }
  }
}

// An issuer with or without a closing slash gives the same address, and a path such as /oidc is
// kept in front of the well-known part.
TEST(SignInRequest, DiscoveryDocumentLiesBelowTheIssuer) {
  const struct {
    const char* issuer;
    const char* document;
  } cases[] = {
      {"http://localhost:9011", "http://localhost:9011/.well-known/openid-configuration"},
      {"http://localhost:9011/", "http://localhost:9011/.well-known/openid-configuration"},
      {"https://id.example.com/oidc/",
       "https://id.example.com/oidc/.well-known/openid-configuration"},
      {"https://id.example.com/oidc",
       "https://id.example.com/oidc/.well-known/openid-configuration"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(discoveryUrl(QUrl(QString::fromLatin1(c.issuer))).toString().toStdString(),
              c.document);
  }
}

}  // namespace
}  // namespace dzr::auth
