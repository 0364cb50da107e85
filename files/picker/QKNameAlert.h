#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

// Shows the alert in which the user types a name: the title, one text field
// with the placeholder, "cancel" and "determine". Only "determine" hands the
// text typed on. The alert holds its delegate weakly, so the caller keeps
// what this answers while the alert is up.
std::shared_ptr<platform::Object> qk_showNameAlert(const std::string& title,
                                                   const std::string& placeholder,
                                                   std::function<void(const std::string&)> onDetermine);
