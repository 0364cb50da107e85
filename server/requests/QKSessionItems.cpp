#include "server/requests/QKSessionItems.h"

#include <vector>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"

namespace {

std::string service() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

}  // namespace

std::optional<std::string> QKSessionItems::read(const std::string& name) {
  auto data = platform::Keychain::defaultKeychain()->itemData(service(), name);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

void QKSessionItems::write(const std::string& name, const std::optional<std::string>& value) {
  auto keychain = platform::Keychain::defaultKeychain();
  if (value) {
    keychain->setItem(service(), name, std::vector<uint8_t>(value->begin(), value->end()));
  } else {
    keychain->deleteItem(service(), name);
  }
}
