/*
 * Checks layer drawing by rendering small view trees at scale 1, where one point is one pixel, and
 * probing single pixels. The probes sit inside or just beside the edges under test, so a wrong
 * offset, clip or order shows as a wrong colour. The tree test also checks sublayer order, the
 * single superlayer and the forwarding between a view and its layer.
 */
#include "platform/ui/CALayer.h"

#include <gtest/gtest.h>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "testing/PixelTestSupport.h"

namespace {

using platform::CGRect;
using platform::UIColor;
using platform::UIView;
using qktest::pixelIs;

using namespace qktest::pixel;

// A view without a colour has no background and leaves its pixels clear, which lets a test see
// what the children alone draw.
std::shared_ptr<UIView> box(CGRect frame, std::optional<UIColor> color) {
  auto v = std::make_shared<UIView>(frame);
  v->setBackgroundColor(color);
  return v;
}

// The view's layer rendered at scale 1.
std::shared_ptr<platform::CGImage> render(const UIView& view) {
  // The image is as large as the bounds and not opaque, so pixels that nothing touches stay clear.
  // Begin and End must pair up, as the context stays current in between.
  platform::UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
  view.layer().renderInContext(*platform::UIGraphicsGetCurrentContext());
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return image ? image->cgImage() : nullptr;
}

TEST(CALayerTest, RendersBackgroundsOfTheSubtreeAtTheirPlaces) {
  auto root = box({50, 50, 20, 20}, UIColor::whiteColor());
  auto scroller = box({0, 0, 20, 20}, std::nullopt);
  // The red box lies at y 10 to 20 of the scroller's content, and the bounds start at 10, so it
  // shows at y 0 to 10. The root's own origin of 50, 50 must not move anything.
  scroller->setBounds({0, 10, 20, 20});  // content moved up by 10
  auto red = box({10, 10, 10, 10}, UIColor::colorWithRed(1, 0, 0));
  root->addSubview(scroller);
  scroller->addSubview(red);

  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 15, 5, kRed));
  EXPECT_TRUE(pixelIs(*image, 15, 15, kWhite));
  EXPECT_TRUE(pixelIs(*image, 5, 5, kWhite));
}

TEST(CALayerTest, HiddenAndTransparentViewsDrawNothingAndAlphaCarriesDown) {
  auto root = box({0, 0, 30, 10}, std::nullopt);
  auto hidden = box({0, 0, 10, 10}, UIColor::colorWithRed(1, 0, 0));
  hidden->setHidden(true);
  auto invisible = box({10, 0, 10, 10}, UIColor::colorWithRed(1, 0, 0));
  invisible->setAlpha(0);
  auto faint = box({20, 0, 10, 10}, std::nullopt);
  faint->setAlpha(0.5);
  // The child is fully opaque itself; the half alpha it is drawn with comes from its parent.
  faint->addSubview(box({0, 0, 10, 10}, UIColor::colorWithRed(1, 0, 0)));
  for (const auto& v : {hidden, invisible, faint}) root->addSubview(v);

  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 5, 5, kClear));
  EXPECT_TRUE(pixelIs(*image, 15, 5, kClear));
  // Half alpha is 0x80, and red is multiplied by it, so both bytes are 0x80; the last argument
  // allows for rounding by 1.
  EXPECT_TRUE(pixelIs(*image, 25, 5, 0x80800000, 1));  // premultiplied half red
}

TEST(CALayerTest, RoundedCornersClipSubviewsOnlyWhenMasking) {
  for (bool masks : {false, true}) {
    auto root = box({0, 0, 20, 20}, std::nullopt);
    // A radius of 10 on a 20 by 20 view makes a circle. The centre of the corner pixel lies about
    // 13.4 from the middle, outside the circle, so that pixel shows whether the clip is on.
    root->layer().setCornerRadius(10);
    root->layer().setMasksToBounds(masks);
    root->addSubview(box({0, 0, 20, 20}, UIColor::colorWithRed(1, 0, 0)));
    auto image = render(*root);
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelIs(*image, 10, 10, kRed));
    EXPECT_TRUE(pixelIs(*image, 0, 0, masks ? kClear : kRed)) << masks;
  }
}

TEST(CALayerTest, TheBorderLiesInsideTheBoundsOverTheSubviews) {
  auto root = box({0, 0, 20, 20}, UIColor::whiteColor());
  // Two points of border cover the pixels 0 and 1 from the edge. The red subview is 5 high, so at
  // x 10 it is blue at y 0 and red at y 3.
  root->layer().setBorderWidth(2);
  root->layer().setBorderColor(UIColor::colorWithRed(0, 0, 1));
  root->addSubview(box({0, 0, 20, 5}, UIColor::colorWithRed(1, 0, 0)));
  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 0, 10, kBlue));
  EXPECT_TRUE(pixelIs(*image, 1, 10, kBlue));
  EXPECT_TRUE(pixelIs(*image, 10, 0, kBlue));  // over the red subview
  EXPECT_TRUE(pixelIs(*image, 10, 3, kRed));
  EXPECT_TRUE(pixelIs(*image, 10, 10, kWhite));
}

TEST(CALayerTest, LabelsAndImageViewsDrawTheirContent) {
  auto root = box({0, 0, 100, 40}, std::nullopt);
  auto label = std::make_shared<platform::UILabel>(CGRect{0, 0, 60, 40});
  label->setText("Hello");
  auto imageView = std::make_shared<platform::UIImageView>(CGRect{60, 0, 40, 40});
  // The 4 by 4 picture centred in a view of 40 by 40 at x 60 covers x 78 to 82 and y 18 to 22: the
  // probe at 80, 20 hits it and the one at 65, 20 misses.
  imageView->setImage(qktest::solidImage({4, 4}, UIColor::colorWithRed(0, 1, 0)));
  imageView->setContentMode(platform::UIViewContentMode::Center);
  root->addSubview(label);
  root->addSubview(imageView);

  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(qktest::anyInk(*image, 0, 0, 60, 40));
  EXPECT_TRUE(pixelIs(*image, 80, 20, kGreen));
  EXPECT_TRUE(pixelIs(*image, 65, 20, kClear));  // the centred image is 4 points wide

  // The same area without ink proves that the marks found before came from the text.
  label->setText("");
  image = render(*root);
  EXPECT_FALSE(qktest::anyInk(*image, 0, 0, 60, 40));
}

}  // namespace

namespace {

TEST(CALayerTest, SublayersKeepTheirOrderAndOneSuperlayer) {
  auto view = box({0, 0, 10, 10}, std::nullopt);
  platform::CALayer& host = view->layer();
  auto a = std::make_shared<platform::CALayer>();
  auto b = std::make_shared<platform::CALayer>();
  host.addSublayer(a);
  // Index 0 is the back, so b goes under a although it was added later.
  host.insertSublayer(b, 0);
  ASSERT_EQ(host.sublayers().size(), 2u);
  EXPECT_EQ(host.sublayers()[0], b);
  EXPECT_EQ(a->superlayer(), &host);

  // Adding elsewhere takes it out of the old superlayer.
  auto other = std::make_shared<platform::CALayer>();
  // b has to leave the host's list as well as change its superlayer; a layer left in two lists
  // would be drawn twice.
  other->addSublayer(b);
  EXPECT_EQ(host.sublayers().size(), 1u);
  EXPECT_EQ(b->superlayer(), other.get());
  a->removeFromSuperlayer();
  EXPECT_TRUE(host.sublayers().empty());
  EXPECT_EQ(a->superlayer(), nullptr);

  // A view's layer speaks for the view; a layer of its own for itself.
  host.setBackgroundColor(UIColor::whiteColor());
  // Set through the layer and read back from the view, which shows that the layer passes both
  // values on.
  host.setFrame({1, 2, 3, 4});
  EXPECT_EQ(view->backgroundColor(), UIColor::whiteColor());
  EXPECT_EQ(view->frame(), CGRect(1, 2, 3, 4));
  a->setFrame({5, 6, 7, 8});
  EXPECT_EQ(a->frame(), CGRect(5, 6, 7, 8));
}

// The layers overlap on purpose: the strip covers x 0 to 20, the shape's path 15 to 20 and the
// subview 0 to 5. Blue at 17 shows the later sublayer on top, and green at 2 shows the subview
// over both.
TEST(CALayerTest, SublayersDrawOverTheBackgroundAndUnderTheSubviews) {
  auto root = box({0, 0, 30, 10}, UIColor::whiteColor());
  auto strip = std::make_shared<platform::CALayer>();
  strip->setFrame({0, 0, 20, 10});
  strip->setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
  auto shape = std::make_shared<platform::CAShapeLayer>();
  shape->setFrame({10, 0, 20, 10});
  shape->setPath(CGRect{5, 0, 5, 10});  // 15..20 of the root
  shape->setFillColor(UIColor::colorWithRed(0, 0, 1));
  root->layer().addSublayer(strip);
  root->layer().addSublayer(shape);
  root->addSubview(box({0, 0, 5, 10}, UIColor::colorWithRed(0, 1, 0)));

  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 2, 5, kGreen));
  EXPECT_TRUE(pixelIs(*image, 7, 5, kRed));
  EXPECT_TRUE(pixelIs(*image, 17, 5, kBlue));
  // Inside the shape's frame, which reaches to 30, but outside its path: the frame alone paints
  // nothing.
  EXPECT_TRUE(pixelIs(*image, 25, 5, kWhite));
}

}  // namespace

namespace {

// A view whose class names a shape layer as its own.
class ShapeBackedView : public UIView {
 public:
  // Static, because the constructor calls it to make the layer before the UIView part exists.
  static std::shared_ptr<platform::CALayer> layerClass() { return std::make_shared<platform::CAShapeLayer>(); }
  explicit ShapeBackedView(CGRect frame) : UIView(layerClass()) { setFrame(frame); }
  // The cast holds because the constructor hands UIView a shape layer; a change of layerClass()
  // must keep that type.
  platform::CAShapeLayer& shape() const { return static_cast<platform::CAShapeLayer&>(layer()); }
};

}  // namespace

// The view is its shape: the path is filled over the background and under
// the subviews; the layer still answers the view's frame.
TEST(CALayerTest, AViewBackedByAShapeLayerDrawsItsPath) {
  // The view starts at x 5 of the root, so its path covers 5 to 25 there and the white subview 20
  // to 25. The probe at 30 is inside the view, which ends at 35, but past the path.
  auto view = std::make_shared<ShapeBackedView>(CGRect{5, 5, 30, 10});
  // Asks for the real type first, since shape() casts without a check.
  ASSERT_NE(dynamic_cast<platform::CAShapeLayer*>(&view->layer()), nullptr);
  EXPECT_EQ(view->layer().frame(), (CGRect{5, 5, 30, 10}));
  view->shape().setFillColor(UIColor::colorWithRed(1, 0, 0));
  view->shape().setBezierPath(platform::UIBezierPath::bezierPathWithRect({0, 0, 20, 10}));
  view->addSubview(box({15, 0, 5, 10}, UIColor::whiteColor()));
  auto root = box({0, 0, 40, 20}, std::nullopt);
  root->addSubview(view);
  auto image = render(*root);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 10, 10, kRed)) << "inside the path";
  EXPECT_TRUE(pixelIs(*image, 22, 10, kWhite)) << "the subview over it";
  EXPECT_FALSE(pixelIs(*image, 30, 10, kRed)) << "outside the path";
}
