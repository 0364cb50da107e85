/*
 * Checks which image is on show as highlighting and animation change, and what lets an animation
 * start.
 */
#include "platform/ui/UIImageView.h"

#include <gtest/gtest.h>

#include "testing/PixelTestSupport.h"

namespace {

using platform::CGSize;
using platform::UIImage;
using platform::UIImageView;

using qktest::blankImage;

TEST(UIImageViewTest, ShowsTheHighlightedImageOnlyWhileHighlightedAndHavingOne) {
  auto normal = blankImage({10, 10}), bright = blankImage({12, 12});
  UIImageView view(normal, bright);
  EXPECT_EQ(view.frame(), platform::CGRect(0, 0, 10, 10));
  EXPECT_EQ(view.displayedImage(), normal);
  view.setHighlighted(true);
  EXPECT_EQ(view.displayedImage(), bright);
  // The fitting size follows the highlighted image, while the frame keeps the 10 by 10 set at
  // construction.
  EXPECT_EQ(view.sizeThatFits({}), (CGSize{12, 12}));
  view.setHighlightedImage(nullptr);
  EXPECT_EQ(view.displayedImage(), normal);
  // The flag outlives the highlighted image, so the text pairs the normal size with "highlighted".
  EXPECT_EQ(view.describeTree(), "UIImageView frame=(0 0; 10 10) image=(10 10) highlighted\n");
}

TEST(UIImageViewTest, AnimatesOnlyWithFrames) {
  UIImageView view;
  view.startAnimating();
  EXPECT_FALSE(view.isAnimating());

  auto first = blankImage({4, 4}), second = blankImage({4, 4});
  view.setImage(blankImage({8, 8}));
  view.setAnimationImages({first, second});
  view.setAnimationDuration(0.5);
  view.startAnimating();
  EXPECT_TRUE(view.isAnimating());
  EXPECT_EQ(view.displayedImage(), first);
  view.stopAnimating();
  // The two frames are still set; only the cleared flag brings the 8 by 8 image back.
  EXPECT_EQ(view.displayedImage(), view.image());

  // An animated image animates by itself.
  view.setAnimationImages({});
  // With the frame list empty, only the image's own frames can let this start.
  view.setImage(UIImage::animatedImageWithImages({first, second}, 1));
  view.startAnimating();
  EXPECT_TRUE(view.isAnimating());
}

}  // namespace
