/*
 * Carries a call from its HTTP head to its answer. admit() looks at the head before the body comes
 * in: it finds the method, checks the token and, where the method takes a file, the caller's
 * rights and a place in the ImportGate. handle() then invokes the method with a CallStages, whose
 * open() and close() frame a transaction with the check of the rule, and turns whatever is thrown
 * into a status and a body. answerAtOnce() can answer from kept answers instead, which are told of
 * committed changes through database subscriptions.
 */
#include "dzr/server/calls/call_service.hpp"

#include "dzr/protocol/protocol.hpp"
#include "dzr/server/calls/conflicts.hpp"
#include "dzr/server/calls/import_gate.hpp"
#include "dzr/server/calls/refusals.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

transport::CallResponse appException(unsigned status, AppException exception) {
  return {.status = status,
          .body = json::serialize(Protocol::instance().wrapWithClassName(std::move(exception)))};
}

transport::CallResponse appException(unsigned status, const std::string& message) {
  return appException(status, AppException{.message = message});
}

// Used for malformed arguments and for readiness; refusals that carry a message for the user go
// through appException() instead.
transport::CallResponse plainText(unsigned status, std::string text) {
  return {.status = status, .body = std::move(text), .contentType = "text/plain; charset=utf-8"};
}

/// The caller of an admitted call, and the place in the ImportGate that a call carrying a file
/// holds from its head on: while its body comes in, while it is decoded and imported.
struct Admitted {
  SignedIn who;
  // Empty for a method that takes no file. It lives as long as the last copy of the admission's
  // caller pointer, which shares ownership of the whole struct.
  std::optional<ImportGate::Pass> pass;
};

/// Takes a place in the ImportGate, or answers why not.
std::optional<transport::CallResponse> enterImportGate(std::optional<ImportGate::Pass>& pass) {
  // On success the pass is filled and the result is empty. When enter() throws Busy the pass is
  // left as it was and the result is the 503 to send.
  try {
    pass.emplace(ImportGate::enter());
    return std::nullopt;
  } catch (const Busy& e) {
    return appException(503, e.what());
  }
}

}  // namespace

// Looks up the caller by the token's subject, loads their rights and refuses at once where the
// rule does not depend on a location. A rule that does is left to the method itself, and close()
// verifies that the check was made.
CallContext CallStages::open(db::Transaction& tx) {
  // With the name, which the change log writes beside every change.
  auto user = store::Users(tx).idAndNameOfSubject(who_.subject);
  // Set anew for each transaction opened, so what an earlier stage found about the user does not
  // linger.
  userId_ = user ? std::optional(user->first) : std::nullopt;
  // Only a rule of kind verifiedToken lets a caller without a user record through, which the
  // sign-in needs in order to create that record.
  if (!userId_ && rule_.kind != RuleKind::verifiedToken) {
    throw Unauthenticated("the token's user is not registered");
  }
  // Rights are loaded for today at the venue, so the same caller may have others tomorrow. An
  // unregistered caller gets empty rights.
  Access access = userId_ ? loadAccess(tx, *userId_, venueToday()) : Access{};
  if (!rule_.needsLocation() && !rule_.allows(access)) throw Forbidden();
  return CallContext(tx, who_, userId_, std::move(access), rule_,
                     user ? std::optional(std::move(user->second)) : std::nullopt);
}

void CallStages::close(db::Transaction& tx, CallContext& ctx) {
  ctx.countChanges();
  // handle() puts this id on the response, so a first sign-in is answered with the id it has just
  // created.
  if (!userId_) userId_ = store::Users(tx).idOfSubject(who_.subject);  // registered by this call
  // A method that forgot its check is a programming error, not a refusal: the logic_error ends up
  // as a 500 in handle(), whatever rights the caller has.
  if (rule_.needsLocation() && !ctx.authorized()) {
    throw std::logic_error("method " + std::string(name_) +
                           " did not check the caller's rights at its location");
  }
}

// "dailyReport" and "close" give "dailyReport.close". find() builds the same form in its own
// buffer, so the two must change together.
std::string CallService::key(std::string_view endpoint, std::string_view method) {
  std::string out(endpoint);
  out += '.';
  out += method;
  return out;
}

// The location's revision goes back through the reference even when compute does not run, so that
// a quick answer can later point at the same key and revision. A fresh result also brings the
// moment until which it holds.
EncodedAnswer CallService::cachedAnswer(AnswerCache& answers, CallContext& ctx,
                                        const std::string& key, std::int64_t locationId,
                                        std::int64_t& revision,
                                        const std::function<Timed<std::string>()>& compute) {
  // Read in the same transaction as the data: an answer is filed under the revision it saw.
  revision = store::Locations(ctx.tx).revision(locationId);
  return *answers.obtain(key, revision, venueNow(), [&] {
    Timed<std::string> fresh = compute();
    return std::pair{std::move(fresh.value), fresh.until};
  });
}

CallService::CallService(db::Database& database, TokenVerifier verifier, Log log)
    : database_(database), verifier_(std::move(verifier)), log_(std::move(log)) {}

void CallService::add(MethodName name, bool carriesFile, Invoke invoke, bool keepsAnswers) {
  const Rule* rule = ruleFor(name.endpoint, name.method);
  // Registration stops here, so a method without a rule never gets into the table and cannot be
  // called.
  if (!rule) throw std::logic_error("no rule for " + key(name.endpoint, name.method));
  // Registering the same name twice replaces the earlier entry. The full name is kept in the entry
  // as well, for the log and for the questions of the quick answers.
  methods_[key(name.endpoint, name.method)] = Entry{.invoke = std::move(invoke),
                                                    .rule = rule,
                                                    .name = key(name.endpoint, name.method),
                                                    .carriesFile = carriesFile,
                                                    .keepsAnswers = keepsAnswers};
}

// Gives nullptr for an unknown method. The pointer stays valid when more methods are added,
// because an unordered_map does not move its elements on a rehash.
const CallService::Entry* CallService::find(std::string_view endpoint,
                                            std::string_view method) const {
  thread_local std::string name;  // reused: a lookup allocates nothing
  name.assign(endpoint).append(1, '.').append(method);
  const auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

// Switches answerAtOnce() on; until then knownToken_ is empty and every call takes the full path.
// Limited to SQLite, as the scheme leans on the order of delivery described below.
void CallService::answerKnownCallersAtOnce(KnownToken known) {
  if (database_.dialect() != db::Dialect::sqlite || !known) return;
  knownToken_ = std::move(known);
  // Delivered on the committing thread right after the commit, before its call is answered.
  QuickAnswers& quick = *quick_;
  // The callbacks hold a reference to the object behind quick_, so that object must outlive both
  // subscriptions.
  dataChanges_ = database_.subscribe(kLocationChangedChannel,
                                     [&quick](const db::Notification&) { quick.changed(); });
  // Rights count as much as data here: a kept answer was given under the rights its caller had at
  // that moment.
  rightsChanges_ = database_.subscribe(kAccessChangedChannel,
                                       [&quick](const db::Notification&) { quick.changed(); });
}

// To be taken before the data is read, so that the ticket and the day belong to the start of the
// work. A call that starts at 23:59 and ends at 00:01 keeps the earlier day, and answerAtOnce()
// will not use its answer on the new one.
CallService::QuickTicket CallService::quickTicket() const {
  return {.ticket = quick_->ticket(), .day = venueToday()};
}

void CallService::keepQuickAnswer(const QuickTicket& ticket, const CallStages& stages,
                                  std::string_view method, std::string_view arguments,
                                  QuickAnswers::Kept kept) const {
  // Nothing is kept while quick answers are off or for a caller without a user record. The
  // arguments become part of the lookup key, hence the limit on their size.
  if (!knownToken_ || !stages.userId() || arguments.size() > QuickAnswers::kMaxArgumentBytes)
    return;
  kept.userId = *stages.userId();
  kept.day = ticket.day;
  std::string question;
  // Must match the question built in answerAtOnce(): subject, full method name and arguments. With
  // the subject in it, one caller's answer is not found for another.
  QuickAnswers::questionOf(question, stages.who().subject, method, arguments);
  quick_->remember(ticket.ticket, std::move(question), std::move(kept));
}

// An empty result is not a refusal: it means that there is no quick answer and the call has to go
// the ordinary way.
std::optional<transport::CallResponse> CallService::answerAtOnce(const transport::CallHead& head,
                                                                 std::string_view body) const {
  if (!knownToken_ || !head.bearerToken) return std::nullopt;
  const Entry* entry = find(head.endpoint, head.method);
  // Comes before the token is looked at, so a method that keeps no answers costs only the lookup.
  if (!entry || !entry->keepsAnswers) return std::nullopt;
  const std::optional<std::string> subject = knownToken_(*head.bearerToken);
  if (!subject) return std::nullopt;
  thread_local std::string question;
  QuickAnswers::questionOf(question, *subject, entry->name, body);
  const auto kept = quick_->find(question);
  if (!kept) return std::nullopt;
  // The rights were read for that day; on the next one they may differ.
  const DateTime now = venueNow();
  if (std::chrono::floor<std::chrono::days>(now) != kept->day) return std::nullopt;
  // A kept entry either holds the answer itself or refers to one in the shared cache by key and
  // revision. The cache may no longer have it, and then the call takes the ordinary way.
  const std::shared_ptr<const EncodedAnswer> answer =
      kept->answer ? kept->answer : answers_->find(kept->answerKey, kept->revision, now);
  if (!answer) return std::nullopt;
  // The body is not copied: keptBody points at the text inside the answer while sharing ownership
  // of the answer, which keeps it alive until the response is gone.
  return transport::CallResponse{.status = 200,
                                 .userId = kept->userId,
                                 .gzipBody = answer->gzipped,
                                 .keptBody = {answer, &answer->body}};
}

void CallService::logRefusal(std::string_view reason) const {
  refusals_.log("sign-in refused", "sign-in refused: " + std::string(reason), log_);
}

// Gives either the person or the response to send. A missing or invalid token gets a bare 401;
// when the token could not be checked at all the answer is 503, since it may well be valid.
std::variant<SignedIn, transport::CallResponse> CallService::signIn(
    const std::optional<std::string>& token) const {
  if (!token) return transport::CallResponse{.status = 401};
  try {
    return verifier_(*token);
  } catch (const Unauthenticated& e) {
    logRefusal(e.what());
    return transport::CallResponse{.status = 401};
  } catch (const SignInUnavailable& e) {
    logRefusal(e.what());
    return appException(503, SignInUnavailable::kMessage);
  }
}

// The location is in the body, which has not come in yet, so this asks only whether the caller
// holds the rule's keys at some location. Someone with the key at location 2 alone passes here
// with a file for location 1, and is stopped by the method's own check.
bool CallService::mayUploadLarge(const SignedIn& who, const Rule& rule) const {
  return database_.read([&](db::Transaction& tx) {
    const auto userId = store::Users(tx).idOfSubject(who.subject);
    if (!userId) return false;
    const Rule somewhere{.kind = RuleKind::keySomewhere, .keys = rule.keys};
    return somewhere.allows(loadAccess(tx, *userId, venueToday()));
  });
}

transport::Admission CallService::admit(const transport::CallHead& head) const {
  const Entry* entry = find(head.endpoint, head.method);
  if (!entry) return {.refusal = transport::CallResponse{.status = 404}};
  auto who = signIn(head.bearerToken);
  if (auto* refusal = std::get_if<transport::CallResponse>(&who)) {
    return {.refusal = std::move(*refusal)};
  }
  auto admitted = std::make_shared<Admitted>(std::get<SignedIn>(std::move(who)));
  if (entry->carriesFile) {
    try {
      if (!mayUploadLarge(admitted->who, *entry->rule)) {
        return {.refusal = appException(403, Forbidden().what())};
      }
    } catch (const db::StorageError& e) {
      // A conflict or a lost connection may pass, so the caller is told to come back later; other
      // storage errors go on to whoever called admit().
      if (e.kind() != db::ErrorKind::conflict && e.kind() != db::ErrorKind::connection) throw;
      logStorageTrouble("admission of " + entry->name, e);
      return {.refusal = busyResponse()};
    }
    // Counted before the file is sent, not once it is read: it may be tens of megabytes.
    if (auto refusal = enterImportGate(admitted->pass)) return {.refusal = std::move(refusal)};
  }
  // The pointer shows only the SignedIn but owns the whole Admitted, so the place in the
  // ImportGate is held for as long as anyone keeps the caller.
  return {.maxBodyBytes = entry->carriesFile ? kImportBodyBytes : 0,
          .caller = std::shared_ptr<const SignedIn>(admitted, &admitted->who)};
}

transport::CallResponse CallService::handle(const transport::CallRequest& request) const {
  const Entry* entry = find(request.endpoint, request.method);
  if (!entry) return {.status = 404};
  // The cast checks nothing: the request's caller must be the pointer that admit() handed out, or
  // empty.
  auto caller = std::static_pointer_cast<const SignedIn>(request.caller);
  // An admitted call that carries a file holds its place in the ImportGate already.
  std::optional<ImportGate::Pass> pass;
  if (!caller) {  // not admitted by admit(): check the token now
    auto who = signIn(request.bearerToken);
    if (auto* refusal = std::get_if<transport::CallResponse>(&who)) return std::move(*refusal);
    caller = std::make_shared<const SignedIn>(std::get<SignedIn>(std::move(who)));
    // This pass is a local of handle(), so the place is held until the method has run and the
    // answer is made.
    if (entry->carriesFile) {
      if (auto refusal = enterImportGate(pass)) return std::move(*refusal);
    }
  }

  // Declared outside the try, so the handlers can still ask it for the user when the method has
  // failed.
  CallStages stages(database_, *caller, *entry->rule, entry->name);
  // Reads the user id when the response is made, because open() and close() set it only while the
  // method runs.
  const auto withUser = [&](transport::CallResponse response) {
    response.userId = stages.userId();
    return response;
  };
  // The order of the handlers counts: std::exception comes last, since it would also catch the
  // more specific types above it.
  try {
    EncodedAnswer answer = entry->invoke(stages, request.body);
    return withUser(
        {.status = 200, .body = std::move(answer.body), .gzipBody = std::move(answer.gzipped)});
  } catch (const NotAnArgumentObject& e) {
    return plainText(400, e.what());
  } catch (const ByteListTooLong& e) {
    return appException(400, refusal::byteListTooLong(e.path()));
  } catch (const DecodeError& e) {
    std::string message = std::string("Invalid arguments: ") + e.what();
    if (!e.path().empty()) message += " (" + e.path() + ")";
    return plainText(400, std::move(message));
  } catch (const AppError& e) {
    return withUser(appException(400, e.what()));
  } catch (const ChangedMeanwhile& e) {
    // The conflict holds the current value and, where the change log can tell, who set it and
    // when.
    return withUser(appException(409, {.message = e.what(), .conflict = e.conflict()}));
  } catch (const db::StorageError& e) {
    // The input collides with a record that exists already, so the user gets a message as for an
    // AppError and not a server failure.
    if (e.kind() == db::ErrorKind::uniqueViolation) {
      return withUser(appException(400, refusal::forUniqueViolation(e)));
    }
    // Still conflicting after the retries, or the database out of reach for the whole reconnect
    // window: nothing was stored.
    if (e.kind() == db::ErrorKind::conflict || e.kind() == db::ErrorKind::connection) {
      logStorageTrouble(entry->name, e);
      return withUser(busyResponse());
    }
    // The change may or may not have been stored, so this must not get the busy answer, which is
    // for calls that stored nothing.
    if (e.kind() == db::ErrorKind::outcomeUnknown) {
      logStorageTrouble(entry->name, e);
      return withUser(appException(503, refusal::kOutcomeUnknown));
    }
    // The details go to the log only; the client gets a 500 without a body.
    if (log_) log_(entry->name + " failed: " + e.what());
    return withUser({.status = 500});
  } catch (const Forbidden& e) {
    return withUser(appException(403, e.what()));
  } catch (const Busy& e) {
    return withUser(appException(503, e.what()));
  } catch (const Unauthenticated& e) {
    logRefusal(e.what());
    return {.status = 401};
  } catch (const SignInUnavailable& e) {
    logRefusal(e.what());
    return appException(503, SignInUnavailable::kMessage);
  } catch (const std::exception& e) {
    if (log_) log_(entry->name + " failed: " + e.what());
    return withUser({.status = 500});
  }
}

void CallService::logStorageTrouble(const std::string& what, const db::StorageError& e) const {
  if (!log_) return;
  // A conflict concerns this one call, so it is written each time and does not pass through
  // outages_.
  if (e.kind() == db::ErrorKind::conflict) {
    log_(what + " gave up: " + e.what());
    return;
  }
  // During an outage every call fails alike: a line a second tells as much as thousands.
  outages_.log("database unreachable", what + " failed: " + e.what(), log_);
}

// Checks the database, then the listening, then the identity provider, and stops at the first that
// is not ready. Its name is the body of the 503.
transport::CallResponse CallService::readiness() const {
  std::string reason;
  try {
    database_.probe(kReadinessWait);
    if (!database_.listening()) reason = "live events: not listening to the database";
  } catch (const db::StorageError& e) {
    // The answer names only the kind of trouble; the text of the exception goes to the log.
    reason = e.kind() == db::ErrorKind::connection ? "database: unreachable"
             : e.kind() == db::ErrorKind::conflict ? "database: busy"
                                                   : "database: failing";
    outages_.log("readiness", std::string("not ready: ") + e.what(), log_);
  }
  // The check is optional and returns what is missing, so an empty result means that the provider
  // is in order.
  if (reason.empty() && providerCheck_) {
    if (const auto missing = providerCheck_()) {
      reason = "identity provider: no keys";
      outages_.log("readiness", "not ready: identity provider: " + *missing, log_);
    }
  }
  if (reason.empty()) return plainText(200, "ok");
  return plainText(503, std::move(reason));
}

transport::CallResponse CallService::busyResponse() {
  return appException(503, refusal::kBusy);
}

// The callbacks capture this, so the service must outlive the transport that holds them.
transport::Calls CallService::transportCalls() const {
  return {.admit = [this](const transport::CallHead& head) { return admit(head); },
          .handle = [this](const transport::CallRequest& request) { return handle(request); },
          .ready = [this] { return readiness(); },
          .answerAtOnce = [this](const transport::CallHead& head,
                                 std::string_view body) { return answerAtOnce(head, body); }};
}

}  // namespace dzr::server
