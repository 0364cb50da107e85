#pragma once

// What the gesture tests share: the finger on a pad, and the services of
// other features that the gesture lock asks for by name.

#include <string>
#include <vector>

#include "account/gesture/PasswordGestureView.h"
#include "app/framework/QKMServiceProtocol.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UITouchSequence.h"

namespace gesturetest {

// The centre of node 1..9 of a square pad, in the pad's coordinates.
inline platform::CGPoint nodeCentre(const PasswordGestureView& pad, long tag) {
  const platform::CGFloat margin = (pad.bounds().width() - 3 * PasswordGestureView::kNodeSide) / 4;
  const long i = tag - 1;
  return {margin + (margin + PasswordGestureView::kNodeSide) * static_cast<platform::CGFloat>(i % 3) + 37,
          margin + (margin + PasswordGestureView::kNodeSide) * static_cast<platform::CGFloat>(i / 3) + 37};
}

// The finger lands on the first node of the text and moves over the others
// in order ("159"); a single node is touched at two points inside it.
inline bool draw(PasswordGestureView& pad, const std::string& nodes,
                 platform::UIGestureRecognizerState end = platform::UIGestureRecognizerState::Ended) {
  std::vector<platform::CGPoint> points;
  for (char c : nodes) points.push_back(nodeCentre(pad, c - '0'));
  if (points.size() == 1) points.push_back({points[0].x + 5, points[0].y + 5});
  return platform::UITouchSequence::drag(pad, points, end);
}

// A protocol of another feature, by name, unless that feature registered it.
inline void ensureProtocol(const char* name) {
  if (!platform::Runtime::protocolNamed(name)) {
    platform::Runtime::registerProtocol(platform::ProtocolInfo(name, {QKMServiceProtocol::kProtocolName}));
  }
}

}  // namespace gesturetest
