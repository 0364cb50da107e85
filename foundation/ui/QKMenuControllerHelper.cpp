#include "foundation/ui/QKMenuControllerHelper.h"

#include <utility>

#include "platform/runtime/AssociatedObjects.h"

namespace {

// The key's address is the key; the text names it for debugging.
const char kObjectKey[] = "qk_object";

}  // namespace

platform::ObjectPtr qk_object(const platform::UIMenuController& menu) {
  return platform::getAssociatedObject(menu, kObjectKey).object();
}

void qk_setObject(platform::UIMenuController& menu, platform::ObjectPtr object) {
  platform::setAssociatedObject(menu, kObjectKey, std::move(object));
}
