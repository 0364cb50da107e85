#include "platform/ui/CATiledLayer.h"

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/ui/UIScreen.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace platform {
namespace {

class CATiledLayerTest : public qktest::UITest {};

TEST_F(CATiledLayerTest, LevelsDoubleFromTheScreensScaleUpToTheBias) {
  CATiledLayer layer;
  const double screen = UIScreen::mainScreen().scale();
  struct Case {
    double zoom;
    int level;
  };
  for (const Case& c :
       {Case{0.25, 0}, Case{1, 0}, Case{1.5, 1}, Case{2, 1}, Case{4, 2}, Case{8, 3}, Case{16, 3}}) {
    EXPECT_EQ(layer.levelForScale(screen * c.zoom), c.level) << c.zoom;
  }
  const double larger =
      std::max(UIScreen::mainScreen().bounds().width(), UIScreen::mainScreen().bounds().height()) *
      screen;
  EXPECT_EQ(CATiledLayer::defaultTileSide(), larger < 512 ? 512 : 1024);
}

TEST_F(CATiledLayerTest, OnlyTheTilesShownAreDrawnInTheBackgroundAndKeptPerLevel) {
  CATiledLayer layer;
  layer.setTileSide(100);
  std::atomic<int> drawn{0};
  layer.setDrawer([&](CGContext& context) {
    ++drawn;
    context.setFillColor(UIColor::colorWithRed(1, 0, 0));
    context.fillRect({0, 0, 1000, 1000});
  });
  const double screen = UIScreen::mainScreen().scale();
  auto target = CGBitmapContextCreate(400, 400);
  // 100-pixel tiles at the screen's scale: two by two cover the shown part.
  const CGRect shown{0, 0, 100 / screen * 2, 100 / screen * 2};
  EXPECT_FALSE(layer.drawInContext(*target, shown, screen));
  EXPECT_EQ(layer.pendingTiles(), 4u);
  EXPECT_FALSE(layer.drawInContext(*target, shown, screen)) << "asked once";
  EXPECT_EQ(layer.pendingTiles(), 4u);
  ASSERT_TRUE(qktest::pumpUntil([&] { return layer.pendingTiles() == 0; }));
  EXPECT_EQ(drawn, 4);
  EXPECT_TRUE(layer.drawInContext(*target, shown, screen));
  EXPECT_EQ(CGBitmapContextCreateImage(*target)->pixelAt(1, 1), 0xFFFF0000u);
  // Another level has tiles of its own; the first stay.
  EXPECT_FALSE(layer.drawInContext(*target, shown, screen * 4));
  ASSERT_TRUE(qktest::pumpUntil([&] { return layer.pendingTiles() == 0; }));
  EXPECT_GT(layer.keptTiles(), 4u);
  layer.setNeedsDisplay();
  EXPECT_EQ(layer.keptTiles(), 0u);
}

TEST_F(CATiledLayerTest, ATileDrawnForALayerThatWentIsDropped) {
  auto layer = std::make_shared<CATiledLayer>();
  layer->setDrawer([](CGContext&) {});
  auto target = CGBitmapContextCreate(10, 10);
  EXPECT_FALSE(layer->drawInContext(*target, {0, 0, 10, 10}, 1));
  layer.reset();
  qktest::pumpFor(std::chrono::milliseconds(50));  // the tile comes back to nobody
}

}  // namespace
}  // namespace platform
