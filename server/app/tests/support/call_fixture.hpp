// Server methods called in process, without sockets: the real call service and methods on a
// fresh database of each engine, with a token verifier that knows a few people by name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/json.hpp>

#include "dzr/protocol/protocol.hpp"
#include "dzr/server/calls/methods.hpp"
#include "engines.hpp"

namespace dzr::server::testing {

/// The answer to one call.
struct Reply {
  unsigned status = 0;
  std::string body;
  std::shared_ptr<const std::string> gzipBody;  // handed to the transport ready-made

  /// The Dutch message of an AppException answer.
  std::string message() const {
    const auto value = boost::json::parse(body);
    return std::string(value.at("data").at("message").as_string());
  }
  template <class T>
  T as() const {
    return decodeAs<T>(boost::json::parse(body));
  }
};

class CallFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calls_ = anotherInstance();
  }

  /// A call service of its own over the same database, as a second server instance has.
  std::unique_ptr<CallService> anotherInstance() {
    auto calls = std::make_unique<CallService>(
        database(),
        [this](std::string_view token) {
          if (whileVerifying) whileVerifying();
          const auto it = people_.find(std::string(token));
          if (it == people_.end()) throw Unauthenticated("unknown test token");
          return it->second;
        },
        Log{});
    registerAllMethods(*calls, {.bootstrapEmail = bootstrapEmail,
                                .removeAccount = [this](const std::string& subject) {
                                  if (!atIdentityProvider) {
                                    throw AppError("Geen identiteitsprovider in deze test.");
                                  }
                                  atIdentityProvider(subject);
                                }});
    return calls;
  }

  /// Makes a person known to the verifier; their token is their subject.
  std::string person(const std::string& subject, const std::string& email, bool verified = true) {
    people_[subject] = SignedIn{subject, subject + " " + email, email, verified};
    return subject;
  }

  /// Calls made with one person's token: `as(anna).call(api::location::create{"Utrecht"})`.
  class Caller {
   public:
    Caller(CallService& calls, std::string token) : calls_(calls), token_(std::move(token)) {}

    template <Method M>
    Reply call(const M& arguments) const {
      return callWithText<M>(encodeArguments(arguments));
    }

    /// A call of M whose arguments are written otherwise than the client writes them.
    template <Method M>
    Reply callWithText(std::string arguments) const {
      constexpr MethodName name = methodNameOf<M>();
      const transport::CallHead head{std::string(name.endpoint), std::string(name.method), token_,
                                     "127.0.0.1"};
      transport::Admission admission = calls_.admit(head);
      if (admission.refusal) return {admission.refusal->status, admission.refusal->body};
      const transport::CallResponse response = calls_.handle({.endpoint = head.endpoint,
                                                              .method = head.method,
                                                              .body = std::move(arguments),
                                                              .bearerToken = token_,
                                                              .caller = admission.caller});
      return {response.status, response.body, response.gzipBody};
    }

    /// A call that must succeed, and its result.
    template <Method M>
    typename M::Result ok(const M& arguments) const {
      const Reply reply = call(arguments);
      EXPECT_EQ(reply.status, 200u) << methodNameOf<M>().method << ": " << reply.body;
      if constexpr (!std::is_void_v<typename M::Result>) {
        return reply.as<typename M::Result>();
      }
    }

   private:
    CallService& calls_;
    std::string token_;
  };

  Caller as(const std::string& token) { return Caller(*calls_, token); }
  Caller as(const std::string& token, CallService& instance) { return Caller(instance, token); }

  /// Signs the person in and returns their user id.
  std::int64_t signIn(const std::string& token) {
    return *as(token).ok(api::auth::loginWithZitadelToken{token}).id;
  }

  /// The first superadmin, with a location of their own.
  std::string superadmin() {
    const std::string token = person("anna", "anna@example.com");
    signIn(token);
    as(token).ok(api::auth::bootstrapSuperadmin{});
    return token;
  }

  CallService& service() { return *calls_; }

  std::optional<std::string> bootstrapEmail;
  /// Runs during every token check (which may reach the identity provider).
  std::function<void()> whileVerifying;
  /// What deleting an account at the identity provider does in a test.
  std::function<void(const std::string& subject)> atIdentityProvider;

 private:
  std::map<std::string, SignedIn> people_;
  std::unique_ptr<CallService> calls_;
};

/// Anna, the superadmin, and the two locations she opened: Utrecht and Zeist.
class TwoLocationsFixture : public CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    anna = superadmin();
    utrecht = *as(anna).ok(api::location::create{"Utrecht"}).id;
    zeist = *as(anna).ok(api::location::create{"Zeist"}).id;
  }

  std::string anna;
  std::int64_t utrecht = 0, zeist = 0;
};

}  // namespace dzr::server::testing
