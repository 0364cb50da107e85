/*
 * Builds the rows of an action sheet and keeps them in ordered groups. A group holds its actions
 * strongly while an action points back weakly, so the two form no ownership cycle. Whether an
 * action is first or last is worked out from its current position, so the answer changes as
 * actions are appended.
 */
#include "ui/screens/QKActionSheetControllerAction.h"

#include <algorithm>
#include <utility>

QKActionSheetControllerAction::QKActionSheetControllerAction(
    long style,
    std::optional<std::string> title,
    std::shared_ptr<platform::UIImage> image,
    Handler handler)
    : title(std::move(title)),
      image(std::move(image)),
      style(style),
      actionHanlder(std::move(handler)) {}

std::shared_ptr<QKActionSheetControllerAction> QKActionSheetControllerAction::actionWithStyle(
    long style,
    std::optional<std::string> title,
    std::shared_ptr<platform::UIImage> image,
    Handler handler) {
  return std::make_shared<QKActionSheetControllerAction>(style, std::move(title), std::move(image),
                                                         std::move(handler));
}

void QKActionSheetControllerActionGroup::addAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) {
  if (!action) return;
  // An action added to a second group points back to that one, yet stays in the first group's
  // list.
  action->setActionGroup(sharedAs<QKActionSheetControllerActionGroup>());
  actions_.push_back(action);
}

std::shared_ptr<QKActionSheetControllerAction> QKActionSheetControllerActionGroup::actionAtIndex(
    long index) const {
  // Checked while still signed, since a negative index cast to size_t would become huge.
  if (index < 0 || index >= actionsCount()) return nullptr;
  return actions_[static_cast<size_t>(index)];
}

long QKActionSheetControllerActionGroup::indexOfAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) const {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  // Compares pointers and takes the first match, so an action added twice reports its earlier
  // place.
  return !action || it == actions_.end() ? -1 : static_cast<long>(it - actions_.begin());
}

bool QKActionSheetControllerActionGroup::isFirstAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) const {
  return indexOfAction(action) == 0;
}

bool QKActionSheetControllerActionGroup::isLastAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) const {
  long index = indexOfAction(action);
  // In an empty group the count less one is -1, the same as "not found", so the lower bound is
  // needed.
  return index >= 0 && index == actionsCount() - 1;
}
