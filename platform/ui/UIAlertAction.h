/*
 * A plain value holder for one alert button, shared between the code that makes it and the
 * controller that lists it; title, style and handler are fixed at construction, while the enabled
 * flag can change.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

enum class UIAlertActionStyle : long { Default = 0, Cancel = 1, Destructive = 2 };

// One button of an alert controller. The handler runs once the controller
// has been dismissed after a tap.
class UIAlertAction : public Object {
  QK_OBJECT(UIAlertAction)

 public:
  using Handler = std::function<void(const std::shared_ptr<UIAlertAction>& action)>;

  UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<UIAlertAction> actionWithTitle(std::string title,
                                                        UIAlertActionStyle style,
                                                        Handler handler) {
    return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
  }

  const std::string& title() const { return title_; }
  UIAlertActionStyle style() const { return style_; }
  const Handler& handler() const { return handler_; }
  bool isEnabled() const { return enabled_; }
  // Stores the flag without telling a view; the controller's tapAction() reads it at the moment of
  // the tap.
  void setEnabled(bool enabled) { enabled_ = enabled; }

 private:
  std::string title_;
  UIAlertActionStyle style_;
  // May be empty, so callers test it before the call.
  Handler handler_;
  bool enabled_ = true;
};

}  // namespace platform
