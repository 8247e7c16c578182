// Turns an HTTP call into a method call: finds the method and its rule, checks the caller's
// token (from the request's head, before its body is read) and rights, decodes the arguments,
// runs the method in its transaction(s) and encodes its result or its failure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "dzr/oidc/log_throttle.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "dzr/server/calls/answer_cache.hpp"
#include "dzr/server/calls/call_context.hpp"
#include "dzr/server/calls/quick_answers.hpp"
#include "dzr/transport/http_server.hpp"

namespace dzr::server {

/// Verifies a bearer ID token; throws Unauthenticated (with the reason, for the log) or
/// SignInUnavailable.
using TokenVerifier = std::function<SignedIn(std::string_view token)>;
using Log = std::function<void(std::string_view line)>;

/// The transactions of one call. A plain method runs in one. A method that must reach the
/// outside world (the identity provider) does that between transactions, never inside one, so
/// that a slow peer holds no lock: it reads and checks in one, calls out, and writes in the
/// next. Every transaction loads the caller's rights afresh and checks the method's rule.
class CallStages {
 public:
  const SignedIn& who() const { return who_; }

  template <class F>
  auto read(F&& fn) {
    return run(true, fn);
  }
  template <class F>
  auto write(F&& fn) {
    return run(false, fn);
  }

  /// The caller's user id as last seen (also after a sign-in registered it).
  std::optional<std::int64_t> userId() const { return userId_; }

 private:
  friend class CallService;
  CallStages(db::Database& database, const SignedIn& who, const Rule& rule, std::string_view name)
      : database_(database), who_(who), rule_(rule), name_(name) {}

  template <class F>
  auto run(bool readOnly, F& fn) {
    using Result = std::invoke_result_t<F&, CallContext&>;
    const auto body = [&](db::Transaction& tx) -> Result {
      CallContext ctx = open(tx);
      if constexpr (std::is_void_v<Result>) {
        fn(ctx);
        close(tx, ctx);
      } else {
        Result result = fn(ctx);
        close(tx, ctx);
        return result;
      }
    };
    return readOnly ? database_.read(body) : database_.transaction(body);
  }

  CallContext open(db::Transaction& tx);
  void close(db::Transaction& tx, CallContext& ctx);

  db::Database& database_;
  const SignedIn& who_;
  const Rule& rule_;
  std::string_view name_;
  std::optional<std::int64_t> userId_;
};

class CallService {
 public:
  /// Bodies up to this size are accepted by the methods that carry a file (the spreadsheet
  /// imports), and only from callers who hold the import right somewhere; every other method
  /// keeps the transport's small default. Such a call holds a place in the ImportGate from its
  /// head on, so that no more files come in at once than may be imported at once.
  static constexpr std::size_t kImportBodyBytes = 32 * 1024 * 1024;

  CallService(db::Database& database, TokenVerifier verifier, Log log);

  /// Registers a method that only reads: it runs in a read-only transaction, which never
  /// waits for writers.
  template <Method M>
  void read(std::function<typename M::Result(CallContext&, const M&)> method) {
    staged<M>([method = std::move(method)](CallStages& stages, const M& args) {
      return stages.read([&](CallContext& ctx) { return method(ctx, args); });
    });
  }
  /// Registers a method that changes data: all its writes go in one transaction.
  template <Method M>
  void write(std::function<typename M::Result(CallContext&, const M&)> method) {
    staged<M>([method = std::move(method)](CallStages& stages, const M& args) {
      return stages.write([&](CallContext& ctx) { return method(ctx, args); });
    });
  }
  /// What a cached read's answer is made of: one location's data, and the arguments that tell
  /// its questions apart (in a canonical form).
  struct AnswerScope {
    std::int64_t locationId = 0;
    std::string arguments;
  };
  /// A result, and the moment from which the clock alone may make it read otherwise.
  template <class R>
  struct Timed {
    R value;
    std::optional<DateTime> until;
  };

  /// Registers a read whose answer follows from one location's data (and the clock, up to the
  /// moment it names) and not from who asks: `scope` checks the caller's rights and names the
  /// location; `method` runs only when no answer of the location's present revision is kept.
  template <Method M>
  void cachedRead(std::function<AnswerScope(CallContext&, const M&)> scope,
                  std::function<Timed<typename M::Result>(CallContext&, const M&)> method) {
    constexpr MethodName name = methodNameOf<M>();
    const std::string methodKey = key(name.endpoint, name.method);
    const std::string prefix = methodKey + '/';
    add(
        name, carriesFile<M>(),
        [this, methodKey, prefix, scope = std::move(scope), method = std::move(method)](
            CallStages& stages, std::string_view arguments) {
          const M decoded = decodeArguments<M>(arguments);
          const QuickTicket ticket = quickTicket();
          QuickAnswers::Kept kept;
          EncodedAnswer answer = stages.read([&](CallContext& ctx) {
            const AnswerScope what = scope(ctx, decoded);
            kept.answerKey = prefix + std::to_string(what.locationId) + '/' + what.arguments;
            return cachedAnswer(
                *answers_, ctx, kept.answerKey, what.locationId, kept.revision, [&] {
                  Timed<typename M::Result> fresh = method(ctx, decoded);
                  return Timed<std::string>{encodeToString(fresh.value), fresh.until};
                });
          });
          keepQuickAnswer(ticket, stages, methodKey, arguments, std::move(kept));
          return answer;
        },
        true);
  }

  /// Registers a read whose answer follows from the caller's rights alone, and not from other
  /// data or the clock (the caller's own rights, as `auth.myAccess` tells them).
  template <Method M>
  void rightsRead(std::function<typename M::Result(CallContext&, const M&)> method) {
    constexpr MethodName name = methodNameOf<M>();
    const std::string methodKey = key(name.endpoint, name.method);
    add(
        name, carriesFile<M>(),
        [this, methodKey, method = std::move(method)](CallStages& stages,
                                                      std::string_view arguments) {
          const M decoded = decodeArguments<M>(arguments);
          const QuickTicket ticket = quickTicket();
          auto answer = std::make_shared<const EncodedAnswer>(
              EncodedAnswer{.body = encodeToString(stages.read(
                                [&](CallContext& ctx) { return method(ctx, decoded); }))});
          keepQuickAnswer(ticket, stages, methodKey, arguments, {.answer = answer});
          return *answer;
        },
        true);
  }

  /// Registers a method that runs its own transactions (see CallStages).
  template <Method M>
  void staged(std::function<typename M::Result(CallStages&, const M&)> method) {
    constexpr MethodName name = methodNameOf<M>();
    add(name, carriesFile<M>(),
        [method = std::move(method)](CallStages& stages, std::string_view arguments) {
          const M decoded = decodeArguments<M>(arguments);
          if constexpr (std::is_void_v<typename M::Result>) {
            method(stages, decoded);
            return EncodedAnswer{};
          } else {
            return EncodedAnswer{.body = encodeToString(method(stages, decoded))};
          }
        });
  }

  /// Decides from the head of a call alone: unknown methods, missing and failing tokens, and
  /// large bodies from callers who may not send them are refused before the body is read.
  transport::Admission admit(const transport::CallHead& head) const;
  transport::CallResponse handle(const transport::CallRequest& request) const;

  /// The signed-in person of a token. Throws Unauthenticated or SignInUnavailable.
  SignedIn verify(std::string_view token) const { return verifier_(token); }

  /// The answer when the server has more work waiting than it takes on.
  static transport::CallResponse busyResponse();

  /// GET /readyz: 200 "ok" when the database answers (and, on PostgreSQL, the listener for
  /// other instances' changes is connected) and the identity provider's keys are known, else 503
  /// with a short plain reason.
  transport::CallResponse readiness() const;
  /// Why tokens cannot be verified now (no keys of the identity provider), none when they can;
  /// asked by readiness(). Not set: the provider is not asked about.
  using ProviderCheck = std::function<std::optional<std::string>()>;
  void checkProviderWith(ProviderCheck check) { providerCheck_ = std::move(check); }

  /// Whether the method is one of the server's (for labels that must not grow without bound).
  bool has(std::string_view endpoint, std::string_view method) const {
    return find(endpoint, method) != nullptr;
  }
  AnswerCache::Stats answerCacheStats() const { return answers_->stats(); }
  /// How long readiness waits for a connection to open: a prober asks again soon anyway.
  static constexpr std::chrono::milliseconds kReadinessWait{2000};

  /// The subject of a token verified before and still valid, from memory alone (no provider, no
  /// signature check); none otherwise.
  using KnownToken = std::function<std::optional<std::string>(std::string_view token)>;

  /// Lets the reads that keep their answers (cachedRead, rightsRead) answer a caller who asks
  /// again from memory, on the I/O thread (answerAtOnce). Only on SQLite: there every change is
  /// made by this process and known before its call is answered, whereas instances sharing a
  /// PostgreSQL database learn of each other's changes a moment later. Call before serving.
  void answerKnownCallersAtOnce(KnownToken known);

  /// The answer to a call that was answered before for the same caller and arguments, when
  /// nothing has changed since and its token is known; none: the call goes the usual way.
  std::optional<transport::CallResponse> answerAtOnce(const transport::CallHead& head,
                                                      std::string_view body) const;

  /// Both halves, for the HTTP server.
  transport::Calls transportCalls() const;

 private:
  /// Decodes the arguments from the call's text and runs the method.
  using Invoke = std::function<EncodedAnswer(CallStages&, std::string_view arguments)>;
  struct Entry {
    Invoke invoke;
    const Rule* rule = nullptr;
    std::string name;  // "endpoint.method"
    bool carriesFile = false;
    bool keepsAnswers = false;  // cachedRead or rightsRead: answerAtOnce may know its answers
  };

  /// Whether a method's arguments carry bytes: a file.
  template <Method M>
  static bool carriesFile() {
    bool any = false;
    boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
      any = any || detail::isBytes<std::remove_cvref_t<decltype(std::declval<M&>().*D.pointer)>>;
    });
    return any;
  }

  static std::string key(std::string_view endpoint, std::string_view method);
  static EncodedAnswer cachedAnswer(AnswerCache& answers, CallContext& ctx, const std::string& key,
                                    std::int64_t locationId, std::int64_t& revision,
                                    const std::function<Timed<std::string>()>& compute);
  /// Taken before a call's transaction, for keepQuickAnswer.
  struct QuickTicket {
    QuickAnswers::Ticket ticket = 0;
    DateTime day;
  };
  QuickTicket quickTicket() const;
  /// Remembers what a call was answered with, for answerAtOnce; `method` is "endpoint.method".
  void keepQuickAnswer(const QuickTicket& ticket, const CallStages& stages, std::string_view method,
                       std::string_view arguments, QuickAnswers::Kept kept) const;
  void add(MethodName name, bool carriesFile, Invoke invoke, bool keepsAnswers = false);
  const Entry* find(std::string_view endpoint, std::string_view method) const;
  /// The caller of a token, or the response that refuses it.
  std::variant<SignedIn, transport::CallResponse> signIn(
      const std::optional<std::string>& token) const;
  void logRefusal(std::string_view reason) const;
  /// A call given up on for a conflict or an unreachable database.
  void logStorageTrouble(const std::string& what, const db::StorageError& e) const;
  /// Whether the caller is a registered user who holds one of the rule's keys somewhere.
  bool mayUploadLarge(const SignedIn& who, const Rule& rule) const;

  db::Database& database_;
  TokenVerifier verifier_;
  Log log_;
  std::unordered_map<std::string, Entry> methods_;
  std::shared_ptr<AnswerCache> answers_ = std::make_shared<AnswerCache>();
  ProviderCheck providerCheck_;
  // Kept only once answerKnownCallersAtOnce turned it on.
  const std::unique_ptr<QuickAnswers> quick_ = std::make_unique<QuickAnswers>();
  KnownToken knownToken_;
  db::Subscription dataChanges_;
  db::Subscription rightsChanges_;
  mutable oidc::LogThrottle refusals_;  // a flood of bad tokens costs a line a second
  mutable oidc::LogThrottle outages_;   // and so do the calls of a database outage
};

}  // namespace dzr::server
