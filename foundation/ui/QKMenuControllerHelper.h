#pragma once

#include "platform/foundation/Object.h"
#include "platform/ui/UIMenuController.h"

// One object slot on the process's shared edit menu: the owner of a menu
// sets it before showing the menu and reads it in the items' actions (which
// comment a menu was opened for, say). The menu holds it strongly until it
// is replaced. Main thread only.
platform::ObjectPtr qk_object(const platform::UIMenuController& menu);
void qk_setObject(platform::UIMenuController& menu, platform::ObjectPtr object);
