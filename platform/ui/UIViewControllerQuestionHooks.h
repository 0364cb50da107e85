#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/UIViewController.h"

namespace platform {

// A container class's hooks for the status bar and rotation questions: the
// last added is asked first, and the first answer holds.
template <class Controller>
class UIViewControllerQuestionHooks {
 public:
  using Hook = std::function<std::optional<long>(const Controller& controller,
                                                 UIViewControllerQuestion question)>;

  // An empty hook is ignored.
  void add(Hook hook) {
    if (hook) hooks_.push_back(std::move(hook));
  }

  std::optional<long> ask(const Controller& controller, UIViewControllerQuestion question) const {
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
      if (auto answer = (*it)(controller, question)) return answer;
    }
    return std::nullopt;
  }

 private:
  std::vector<Hook> hooks_;
};

// A hook's answer as the question's type (a flag is any non-zero number), or
// the fallback without one.
template <class T>
T uiViewControllerQuestionAnswer(const std::optional<long>& answer, T fallback) {
  return answer ? static_cast<T>(*answer) : fallback;
}

}  // namespace platform
