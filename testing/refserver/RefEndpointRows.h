#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefEndpoints.h"
#include "testing/refserver/RefServer.h"

// What the session-side endpoint files share to write their rows and
// replies.
namespace qktest::refrows {

inline RefReply ok(nlohmann::json body = nlohmann::json::object()) {
  RefReply reply;
  reply.body = std::move(body);
  return reply;
}

// The parameter's value, "" when it did not come.
inline std::string param(RefCall& call, const char* key) {
  return call.request.parameter(key).value_or("");
}

// The server's state under the key, the fallback when it has none.
inline nlohmann::json stateOr(RefCall& call, const char* key, nlohmann::json fallback) {
  nlohmann::json value = call.server.state(key);
  return value.is_null() ? fallback : value;
}

// The account of the request's session; an empty one without a session.
inline RefAccount sessionAccount(RefCall& call) {
  if (!call.session) return {};
  return call.server.account(call.session->user).value_or(RefAccount{});
}

// A row: "name", method, path, whether it needs a session, the parameters.
inline RefEndpoint sessionRow(std::string name, std::string method, std::string path,
                              bool needsSession, std::vector<RefParameter> parameters,
                              RefReplyHandler reply, int version = 2) {
  RefEndpoint endpoint;
  endpoint.name = std::move(name);
  endpoint.method = std::move(method);
  endpoint.version = version;
  endpoint.path = std::move(path);
  endpoint.needsSession = needsSession;
  endpoint.parameters = std::move(parameters);
  endpoint.reply = std::move(reply);
  return endpoint;
}

// A row that answers what the server's state holds under the key (an
// empty object when it holds nothing).
inline RefEndpoint stateRow(std::string name, std::string method, std::string path,
                            bool needsSession, std::vector<RefParameter> parameters,
                            const char* key) {
  return sessionRow(std::move(name), std::move(method), std::move(path), needsSession,
                    std::move(parameters), [key](RefCall& call) {
                      return ok(stateOr(call, key, nlohmann::json::object()));
                    });
}

}  // namespace qktest::refrows
