/*
 * Ties each answer URL to the one request that waits for it. beginRequest stores a fresh random
 * state, and takeURL first decides by scheme and host whether a URL belongs to the SDK, then by
 * state whether it answers the request. The derived SDK supplies scheme and host and must call
 * beginRequest for each request it sends.
 */
#include "platform/sdk/WorkChatSDK.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLComponents.h"

namespace platform {
namespace {

// The unsigned char matters: std::tolower is undefined for negative values, which a plain char can
// hold.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// 128 random bits as hex: a state no other app can guess.
std::string freshState() {
  unsigned char bytes[16];
  // An empty result tells beginRequest that no random bytes were available.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0xf];
  }
  return hex;
}

}  // namespace

void WorkChatSDK::beginRequest() {
  std::string state = freshState();
  // Waiting on an empty state would let a URL with "state=" match, so nothing waits then, not even
  // the earlier request.
  if (state.empty()) {
    state_.reset();
    return;
  }
  state_ = std::move(state);
}

bool WorkChatSDK::takeURL(const std::shared_ptr<NSURL>& url, std::optional<Answer>& answer) {
  answer.reset();
  const std::string scheme = answerScheme();
  if (!url || scheme.empty()) return false;
  if (lowered(url->scheme()) != lowered(scheme)) return false;
  // Only the URL's host is lowered, so answerHost() must return lower case.
  if (lowered(url->host().value_or("")) != answerHost()) return false;
  auto items = NSURLComponents::componentsWithURL(url);
  auto query = items ? items->queryItems() : std::nullopt;
  std::optional<std::string> state;
  Answer found;
  // A name given twice makes the answer ambiguous: nothing of it counts.
  bool repeated = false;
  for (const auto& item : query.value_or(std::vector<NSURLQueryItem>{})) {
    std::optional<std::string>* slot = item.name == "state"   ? &state
                                       : item.name == "code"  ? &found.code
                                       : item.name == "error" ? &found.error
                                                              : nullptr;
    // Unknown names are skipped and may repeat.
    if (!slot) continue;
    if (slot->has_value()) repeated = true;
    *slot = item.value.value_or("");
  }
  // While "ab12" waits, "state=ab12&code=c1" yields c1 and ends the wait; opened again, it finds
  // no state_ and yields nothing. A wrong state leaves the request waiting.
  if (!repeated && state_ && state && *state == *state_) {
    state_.reset();
    answer = std::move(found);
  }
  return true;
}

void WorkChatSDK::resetRequestAndDevice() {
  installed_ = false;
  state_.reset();
}

std::shared_ptr<NSURL> WorkChatSDK::urlWith(const std::string& state,
                                            const std::optional<std::string>& code,
                                            const std::optional<std::string>& error) const {
  const std::string scheme = answerScheme();
  if (scheme.empty()) return nullptr;
  auto parts = NSURLComponents::components();
  if (!parts->setScheme(scheme)) return nullptr;
  parts->setHost(std::string(answerHost()));
  std::vector<NSURLQueryItem> items = {{"state", state}};
  if (code) items.push_back({"code", *code});
  if (error) items.push_back({"error", *error});
  parts->setQueryItems(items);
  return parts->URL();
}

std::shared_ptr<NSURL> WorkChatSDK::answerURLForTesting(
    const std::optional<std::string>& code, const std::optional<std::string>& error) const {
  // Without a waiting request there is no state to put in the URL.
  if (!state_) return nullptr;
  return urlWith(*state_, code, error);
}

std::shared_ptr<NSURL> WorkChatSDK::forgedAnswerURLForTesting(const std::string& state,
                                                              const std::string& code) const {
  return urlWith(state, code, std::nullopt);
}

}  // namespace platform
