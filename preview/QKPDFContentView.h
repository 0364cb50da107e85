#pragma once

#include <memory>

#include "platform/ui/UIScrollView.h"

// A scroll view with a shadowed white container for one drawn page.
class QKPDFContentView : public platform::UIScrollView, public platform::UIScrollViewDelegate {
  QK_OBJECT(QKPDFContentView)

 public:
  explicit QKPDFContentView(const platform::CGRect& frame = {});
  // Made on first read with the bounds of that moment.
  const std::shared_ptr<platform::UIView>& containerView();
  // Holds itself as its delegate once it is shared.
  void didMoveToSuperview() override;

 private:
  void _prepare();
  void _placeSubViews() {}

  std::shared_ptr<platform::UIView> containerView_;
};
