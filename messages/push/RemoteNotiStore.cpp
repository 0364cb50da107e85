/*
 * Keeps the device token by passing it straight to the shared QKSettingsStore, with no copy held
 * here. The waiting payload lives in one function-local static that the typed accessors and the
 * runtime method "notiInfo" both read.
 */
#include "messages/push/RemoteNotiStore.h"

#include "app/config/settings/QKSettingsStore.h"
#include "messages/push/QKPush.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/sdk/PushServiceClient.h"

namespace remote_noti_store {
namespace {

std::optional<platform::Dictionary>& pendingPayload() {
  static std::optional<platform::Dictionary> payload;
  return payload;
}

// Callers by name get an empty Value where the typed getter gives nullopt.
platform::Value notiInfoValue() {
  const auto& payload = pendingPayload();
  return payload ? platform::Value(*payload) : platform::Value();
}

}  // namespace
}  // namespace remote_noti_store

QK_CLASS(RemoteNotiStore, platform::Object)
    .classMethod("notiInfo", &remote_noti_store::notiInfoValue);

void RemoteNotiStore::saveDeviceToken(const std::vector<uint8_t>& token) {
  QKSettingsStore::shared().setDeviceToken(token);
}

std::optional<std::vector<uint8_t>> RemoteNotiStore::deviceToken() {
  return QKSettingsStore::shared().deviceToken();
}

std::string RemoteNotiStore::maskedToken(const std::string& token) {
  // With eight characters or fewer the two ends would show the whole token, so it becomes stars
  // only; "deadbeef0102030405" becomes "dead", an ellipsis and "0405".
  if (token.size() <= 8) return std::string(token.size(), '*');
  return token.substr(0, 4) + "\u2026" + token.substr(token.size() - 4);
}

std::optional<std::string> RemoteNotiStore::deviceTokenString() {
  auto token = deviceToken();
  if (!token) return std::nullopt;
  auto text = platform::PushServiceClient::getDeviceToken(*token);
  // The token is a credential of the device: no log file gets it.
  QKPush::logStep("deviceTokenString->" + maskedToken(text));
  return text;
}

void RemoteNotiStore::setNotiInfo(const std::optional<platform::Dictionary>& payload) {
  // Replaces whatever was waiting; nullopt clears it.
  remote_noti_store::pendingPayload() = payload;
}

const std::optional<platform::Dictionary>& RemoteNotiStore::notiInfo() {
  return remote_noti_store::pendingPayload();
}
