/*
 * Checks the scroll view inside a parent: its delegate after joining, the page container it builds
 * once, and what a turn of the parent changes. The container is asked for while the view is 320 by
 * 480, and that size is what must survive the turn.
 */
#include "preview/QKPDFContentView.h"

#include <gtest/gtest.h>

#include "platform/ui/CALayer.h"
#include "testing/UITestSupport.h"

namespace {

class QKPDFContentViewTest : public qktest::UITest {};

TEST_F(QKPDFContentViewTest, FollowsItsParentAndKeepsItsShadowedPageAsMade) {
  auto parent = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 480));
  auto content = std::make_shared<QKPDFContentView>(platform::CGRectMake(0, 0, 320, 480));
  parent->addSubview(content);
  // The cast matters because the class has two bases: the delegate part may sit at another address
  // than the view itself.
  EXPECT_EQ(content->delegate(), static_cast<platform::UIScrollViewDelegate*>(content.get()));
  EXPECT_FALSE(content->delaysContentTouches());
  EXPECT_FALSE(content->scrollsToTop());

  auto container = content->containerView();
  EXPECT_EQ(container, content->containerView()) << "made once";
  EXPECT_EQ(container->frame(), platform::CGRectMake(0, 0, 320, 480));
  EXPECT_FALSE(container->isUserInteractionEnabled());
  const auto& layer = container->layer();
  EXPECT_EQ(layer.shadowPath(), platform::CGRectMake(0, 0, 320, 480));
  EXPECT_EQ(layer.shadowOffset(), (platform::CGSize{0, 0}));
  EXPECT_EQ(layer.shadowRadius(), 4);
  EXPECT_EQ(layer.shadowOpacity(), 1);
  // Added before the turn, so the unchanged frame below proves that resizing is off; a container
  // outside the view would keep its frame anyway.
  content->addSubview(container);

  // A turn of the parent: the scroll view follows, the page it holds does not.
  parent->setFrame({0, 0, 480, 320});
  EXPECT_EQ(content->frame(), platform::CGRectMake(0, 0, 480, 320));
  EXPECT_EQ(container->frame(), platform::CGRectMake(0, 0, 320, 480));
}

}  // namespace
