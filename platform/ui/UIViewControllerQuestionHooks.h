#pragma once

#include <optional>

#include "platform/ui/AnswerHooks.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// A container class's hooks for the status bar and rotation questions.
template <class Controller>
using UIViewControllerQuestionHooks =
    AnswerHooks<long, const Controller&, UIViewControllerQuestion>;

// A hook's answer as the question's type (a flag is any non-zero number), or
// the fallback without one.
template <class T>
T uiViewControllerQuestionAnswer(const std::optional<long>& answer, T fallback) {
  return answer ? static_cast<T>(*answer) : fallback;
}

}  // namespace platform
