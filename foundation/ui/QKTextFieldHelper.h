#pragma once

#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UITextField.h"

// A text field's placeholder in a colour of the owner's choosing. The colour
// is taken when the placeholder is set: set the colour first, then the
// text. Main thread only.

// The colour attached to the field, or none. Setting it announces the
// change to observers of "qk_placeHolderColor" and leaves a placeholder
// already set as it is.
std::optional<platform::UIColor> qk_placeHolderColor(const platform::UITextField& field);
void qk_setPlaceHolderColor(platform::UITextField& field, std::optional<platform::UIColor> color);

// Sets the attributed placeholder to the text in the attached colour, or in
// the platform's grey without one.
void qk_setPlaceHoler(platform::UITextField& field, const std::string& text);
// The plain text of the attributed placeholder.
std::string qk_placeHoler(const platform::UITextField& field);
