#include "foundation/util/QKMethodSwizzingHelper.h"

#include <string>

void QKMethodSwizzingHelper::swizzingForClass(platform::Class cls,
                                              std::string_view originalSel,
                                              std::string_view swizzingSel) {
  if (!cls) return;
  const platform::Method* original = cls->instanceMethod(originalSel);
  const platform::Method* swizzing = cls->instanceMethod(swizzingSel);
  if (!original || !swizzing) return;
  // Taken before the tables change.
  platform::Method originalCopy = *original;
  platform::Method swizzingCopy = *swizzing;
  if (platform::Runtime::addInstanceMethod(
          cls, {std::string(originalSel), swizzingCopy.arity, swizzingCopy.imp})) {
    platform::Runtime::replaceInstanceMethod(
        cls, {std::string(swizzingSel), originalCopy.arity, originalCopy.imp});
  } else {
    platform::Runtime::exchangeImplementations(original, swizzing);
  }
}
