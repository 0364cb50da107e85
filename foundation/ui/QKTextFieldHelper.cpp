#include "foundation/ui/QKTextFieldHelper.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/KeyValueObserving.h"

using platform::UIColor;
using platform::UITextField;
using platform::Value;

namespace {

// The key's address is the key; the text is also the observed key.
const char kPlaceHolderColorKey[] = "qk_placeHolderColor";

// The platform's grey colour.
UIColor grayColor() {
  return UIColor::colorWithWhite(0.5);
}

}  // namespace

std::optional<UIColor> qk_placeHolderColor(const UITextField& field) {
  return platform::getAssociatedObject(field, kPlaceHolderColorKey).get<UIColor>();
}

void qk_setPlaceHolderColor(UITextField& field, std::optional<UIColor> color) {
  platform::setObservedAssociatedObject(field, kPlaceHolderColorKey,
                                        platform::getAssociatedObject(field, kPlaceHolderColorKey),
                                        platform::observedValue(color));
}

void qk_setPlaceHoler(UITextField& field, const std::string& text) {
  platform::NSAttributes attributes;
  attributes.foregroundColor = qk_placeHolderColor(field).value_or(grayColor());
  field.setAttributedPlaceholder(platform::NSAttributedString::make(text, attributes));
}

std::string qk_placeHoler(const UITextField& field) {
  auto placeholder = field.attributedPlaceholder();
  return placeholder ? placeholder->string() : std::string();
}
