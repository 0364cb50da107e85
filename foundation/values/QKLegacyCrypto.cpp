#include "foundation/values/QKLegacyCrypto.h"

#include <openssl/provider.h>

bool qk_loadLegacyCryptoProviders() {
  // Loading "legacy" alone would leave the context without the default
  // algorithms, so both are loaded; the providers stay loaded for the life of
  // the process.
  static const bool loaded = [] {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
    return legacy != nullptr && fallback != nullptr;
  }();
  return loaded;
}
