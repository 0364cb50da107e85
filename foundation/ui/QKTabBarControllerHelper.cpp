#include "foundation/ui/QKTabBarControllerHelper.h"

#include <optional>

#include "platform/ui/UITabBarController.h"

using platform::UITabBarController;
using platform::UIViewControllerQuestion;

namespace {

std::optional<long> selectedAnswers(const UITabBarController& tabs,
                                    UIViewControllerQuestion question) {
  if (question == UIViewControllerQuestion::PrefersStatusBarHidden) return std::nullopt;
  auto selected = tabs.selectedViewController();
  return selected ? selected->answer(question) : 0;
}

// Once, at load, before any controller exists.
struct TabBarRegistrar {
  TabBarRegistrar() { UITabBarController::addQuestionHook(selectedAnswers); }
};
TabBarRegistrar gTabBarRegistrar __attribute__((init_priority(101)));

}  // namespace
