#include "app/src/calls/call_service.hpp"

#include "dzr/protocol/protocol.hpp"

namespace dzr::server {

namespace {

std::string key(std::string_view endpoint, std::string_view method) {
  std::string out(endpoint);
  out += '.';
  out += method;
  return out;
}

transport::CallResponse appException(unsigned status, const std::string& message) {
  return {.status = status,
          .body = json::serialize(Protocol::instance().wrapWithClassName(AppException{message}))};
}

transport::CallResponse plainText(unsigned status, std::string text) {
  return {.status = status, .body = std::move(text), .contentType = "text/plain; charset=utf-8"};
}

}  // namespace

CallService::CallService(db::Database& database, TokenVerifier verifier, Log log)
    : database_(database), verifier_(std::move(verifier)), log_(std::move(log)) {}

void CallService::add(MethodName name, bool readOnly, Invoke invoke) {
  methods_[key(name.endpoint, name.method)] = Entry{std::move(invoke), readOnly};
}

transport::CallResponse CallService::handle(const transport::CallRequest& request) {
  const Rule* rule = ruleFor(request.endpoint, request.method);
  const auto method = methods_.find(key(request.endpoint, request.method));
  if (!rule || method == methods_.end()) return {.status = 404};

  boost::system::error_code parseError;
  const json::value arguments = json::parse(request.body, parseError);
  if (parseError || !arguments.is_object()) {
    return plainText(400, "The arguments must be a JSON object.");
  }

  if (!request.bearerToken) return {.status = 401};
  SignedIn who;
  try {
    who = verifier_(*request.bearerToken);
  } catch (const Unauthenticated& e) {
    if (log_) log_(std::string("sign-in refused: ") + e.what());
    return {.status = 401};
  }

  std::optional<std::int64_t> userId;
  try {
    const auto run = [&](db::Transaction& tx) {
      userId = findUserBySubject(tx, who.subject);
      if (!userId && rule->kind != RuleKind::verifiedToken) {
        throw Unauthenticated("the token's user is not registered");
      }
      Access access = userId ? loadAccess(tx, *userId, venueToday()) : Access{};
      if (!rule->needsLocation() && !rule->allows(access)) throw Forbidden();
      CallContext ctx(tx, who, userId, std::move(access), *rule);
      std::string encoded = method->second.invoke(ctx, arguments);
      if (!userId) userId = findUserBySubject(tx, who.subject);  // registered by this call
      if (rule->needsLocation() && !ctx.authorized()) {
        throw std::logic_error("method " + key(request.endpoint, request.method) +
                               " did not check the caller's rights at its location");
      }
      return encoded;
    };
    std::string result = method->second.readOnly ? database_.read(run) : database_.transaction(run);
    return {.status = 200, .body = std::move(result), .userId = userId};
  } catch (const DecodeError& e) {
    std::string message = std::string("Invalid arguments: ") + e.what();
    if (!e.path().empty()) message += " (" + e.path() + ")";
    return plainText(400, std::move(message));
  } catch (const AppError& e) {
    auto response = appException(400, e.what());
    response.userId = userId;
    return response;
  } catch (const Forbidden& e) {
    auto response = appException(403, e.what());
    response.userId = userId;
    return response;
  } catch (const Unauthenticated& e) {
    if (log_) log_(std::string("sign-in refused: ") + e.what());
    return {.status = 401};
  } catch (const std::exception& e) {
    if (log_) log_(key(request.endpoint, request.method) + " failed: " + e.what());
    return {.status = 500, .userId = userId};
  }
}

}  // namespace dzr::server
