#pragma once

#include <string>
#include <vector>

#include "platform/ui/UIResponder.h"

namespace qktest {

// A view (or control) that writes down the phases of the touches that
// reach it: "began", "moved", "ended", "cancelled", and passes none on.
template <class View>
class TouchPhasesRecorder : public View {
 public:
  using View::View;
  void touchesBegan(const platform::UIEvent*) override { phases.push_back("began"); }
  void touchesMoved(const platform::UIEvent*) override { phases.push_back("moved"); }
  void touchesEnded(const platform::UIEvent*) override { phases.push_back("ended"); }
  void touchesCancelled(const platform::UIEvent*) override { phases.push_back("cancelled"); }
  std::vector<std::string> phases;
};

}  // namespace qktest
