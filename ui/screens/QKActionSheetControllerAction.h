#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIImage.h"

class QKActionSheetControllerActionGroup;

// One row of the list-style action sheet: what it shows and what it does.
class QKActionSheetControllerAction : public platform::Object {
  QK_OBJECT(QKActionSheetControllerAction)

 public:
  using Handler = std::function<void(QKActionSheetControllerAction& action)>;

  QKActionSheetControllerAction(long style,
                                std::optional<std::string> title,
                                std::shared_ptr<platform::UIImage> image,
                                Handler handler);
  static std::shared_ptr<QKActionSheetControllerAction> actionWithStyle(
      long style,
      std::optional<std::string> title,
      std::shared_ptr<platform::UIImage> image,
      Handler handler);

  std::optional<std::string> title;
  std::shared_ptr<platform::UIImage> image;
  // Kept with the action; the sheet does not read it.
  long style = 0;
  Handler actionHanlder;

  // The group it was last added to; not owned.
  std::shared_ptr<QKActionSheetControllerActionGroup> actionGroup() const {
    return actionGroup_.lock();
  }
  void setActionGroup(const std::shared_ptr<QKActionSheetControllerActionGroup>& group) {
    actionGroup_ = group;
  }

 private:
  std::weak_ptr<QKActionSheetControllerActionGroup> actionGroup_;
};

// Actions shown together, framed by lines in the sheet.
class QKActionSheetControllerActionGroup : public platform::Object {
  QK_OBJECT(QKActionSheetControllerActionGroup)

 public:
  // Records the group on the action, then appends it; none is ignored.
  void addAction(const std::shared_ptr<QKActionSheetControllerAction>& action);
  // None beyond the end.
  std::shared_ptr<QKActionSheetControllerAction> actionAtIndex(long index) const;
  // -1 for an action not in the group.
  long indexOfAction(const std::shared_ptr<QKActionSheetControllerAction>& action) const;
  bool isFirstAction(const std::shared_ptr<QKActionSheetControllerAction>& action) const;
  bool isLastAction(const std::shared_ptr<QKActionSheetControllerAction>& action) const;
  long actionsCount() const { return static_cast<long>(actions_.size()); }
  std::vector<std::shared_ptr<QKActionSheetControllerAction>> allActions() const {
    return actions_;
  }

 private:
  std::vector<std::shared_ptr<QKActionSheetControllerAction>> actions_;
};
