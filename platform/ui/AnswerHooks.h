#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Hooks that answer a question the platform asks, each answering or leaving
// it (nullopt) to the next: the last added is asked first, and the first
// answer holds. Without one the caller's own answer holds. Hooks are added
// once, at load, and never removed.
template <class Answer, class... Args>
class AnswerHooks {
 public:
  using Hook = std::function<std::optional<Answer>(Args...)>;

  // An empty hook is ignored.
  void add(Hook hook) {
    if (hook) hooks_.push_back(std::move(hook));
  }

  std::optional<Answer> ask(Args... args) const {
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
      if (auto answer = (*it)(args...)) return answer;
    }
    return std::nullopt;
  }

 private:
  std::vector<Hook> hooks_;
};

}  // namespace platform
