/*
 * Turns a view's place in the hierarchy into text by combining two walks: across the superview's
 * subviews for a rank, and up the responder chain for the class names in front of it. The
 * controller lookup climbs the same chain separately. Nothing is cached, so each answer reflects
 * the hierarchy at the time of the call.
 */
#include "foundation/ui/QKViewPathHelper.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/ui/UIResponder.h"

using platform::UIResponder;
using platform::UIView;
using platform::UIViewController;

namespace {

constexpr std::string_view kCellContentViewClassName = "UITableViewCellContentView";

bool isViewController(const UIResponder& responder) {
  return dynamic_cast<const UIViewController*>(&responder) != nullptr;
}

}  // namespace

std::string qk_obtainIndexPathByView(const UIView& view) {
  auto superview = view.superview();
  if (!superview) return std::to_string(std::numeric_limits<int64_t>::min());
  std::string_view name = view.className();
  int64_t index = -1;
  for (const auto& sibling : superview->subviews()) {
    if (name != sibling->className()) continue;
    // Counting starts at -1, so the first sibling of the class gets 0; the view itself is counted
    // before the loop stops.
    ++index;
    if (sibling.get() == &view) break;
  }
  return std::to_string(index);
}

std::string qk_obtainSameSuperViewSameClassViewTreeIndexPat(const UIView& view) {
  if (view.className() == kCellContentViewClassName) {
    if (auto cell = view.superview()) return qk_obtainIndexPathByView(*cell);
    return qk_obtainIndexPathByView(view);
  }
  return qk_obtainIndexPathByView(view);
}

std::string qk_obtainViewPath(const platform::Object& object) {
  const auto* view = dynamic_cast<const UIView*>(&object);
  if (!view) return {};
  std::string path = view->className() + qk_obtainSameSuperViewSameClassViewTreeIndexPat(*view);
  if (!view->nextResponder()) return path;

  // Each step owns the responder it stands on: the chain holds none of them.
  std::shared_ptr<UIResponder> held;
  // The walk starts at the view itself, so its class name appears twice: once in the chain, once
  // with the rank, as in "UIButton.UIButton1".
  const UIResponder* responder = view;
  while (true) {
    path = std::string(responder->className()) + "." + path;
    if (isViewController(*responder)) break;
    held = responder->nextResponder();
    responder = held.get();
    if (!responder || !responder->nextResponder()) break;
  }
  return path;
}

std::shared_ptr<UIViewController> qk_viewController(const UIView& view) {
  auto responder = view.nextResponder();
  while (responder) {
    responder = responder->nextResponder();
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(responder)) {
      return controller;
    }
  }
  return nullptr;
}
