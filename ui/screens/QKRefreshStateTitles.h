#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/RefreshControl.h"
#include "platform/ui/UILabel.h"

// The state label of the app's refresh controls and the title it shows per
// refresh state. The control owns one and passes itself in: the label is
// made and added to it on first use. Main thread only.
class QKRefreshStateTitles {
 public:
  const std::shared_ptr<platform::UILabel>& label(platform::RefreshControl& control);

  // A missing title is ignored; the label shows the control's current
  // state's title at once.
  void setTitle(platform::RefreshControl& control,
                const std::optional<std::string>& title,
                platform::RefreshState state);
  // The stored title; none for a state without one.
  std::optional<std::string> title(platform::RefreshState state) const;

  // The label shows the title of `state` ("" without one).
  void show(platform::RefreshControl& control, platform::RefreshState state);

 private:
  std::map<platform::RefreshState, std::string> titles_;
  std::shared_ptr<platform::UILabel> label_;
};
