#include "platform/ui/CATiledLayer.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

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

// The tiles of new content are drawn into the bitmaps of those that went:
// nothing of the old content shows through where the new paints nothing.
TEST_F(CATiledLayerTest, NewContentShowsNothingOfTheTilesBefore) {
  CATiledLayer layer;
  layer.setTileSide(100);
  const double screen = UIScreen::mainScreen().scale();
  const CGRect shown{0, 0, 100 / screen * 2, 100 / screen * 2};
  const auto show = [&] {
    auto target = CGBitmapContextCreate(200, 200);
    target->scaleCTM(screen, screen);
    EXPECT_FALSE(layer.drawInContext(*target, shown, screen));
    EXPECT_TRUE(qktest::pumpUntil([&] { return layer.pendingTiles() == 0; }));
    auto fresh = CGBitmapContextCreate(200, 200);
    fresh->scaleCTM(screen, screen);
    EXPECT_TRUE(layer.drawInContext(*fresh, shown, screen));
    return CGBitmapContextCreateImage(*fresh);
  };
  layer.setDrawer([](CGContext& context) {
    context.setFillColor(UIColor::colorWithRed(1, 0, 0));
    context.fillRect({0, 0, 1000, 1000});
  });
  EXPECT_EQ(show()->pixelAt(150, 150), 0xFFFF0000u);
  // A smaller content: the right and lower tiles are blank, the first half red.
  std::atomic<int> drawn{0};
  layer.setDrawer([&](CGContext& context) {
    ++drawn;
    context.setFillColor(UIColor::colorWithRed(0, 0, 1));
    context.fillRect({0, 0, 50 / screen, 50 / screen});
  });
  auto second = show();
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(second->pixelAt(10, 10), 0xFF0000FFu);
  EXPECT_EQ(second->pixelAt(75, 75), 0u);
  EXPECT_EQ(second->pixelAt(150, 150), 0u);
  EXPECT_EQ(second->pixelAt(150, 20), 0u);
  // A tile of another side is drawn in a bitmap of its size.
  layer.setTileSide(50);
  layer.setDrawer([](CGContext& context) {
    context.setFillColor(UIColor::colorWithRed(0, 1, 0));
    context.fillRect({0, 0, 1000, 1000});
  });
  auto third = show();
  for (const auto& [x, y] : {std::pair{10, 10}, {60, 60}, {199, 199}}) EXPECT_EQ(third->pixelAt(x, y), 0xFF00FF00u);
  // With a background, that is all a tile shows where the content paints nothing.
  layer.setBackgroundColor(UIColor::colorWithRed(1, 1, 0));
  layer.setDrawer([](CGContext&) {});
  auto fourth = show();
  for (const auto& [x, y] : {std::pair{0, 0}, {49, 50}, {199, 199}}) EXPECT_EQ(fourth->pixelAt(x, y), 0xFFFFFF00u);
}

// A layer that went gives its bitmaps to the next layer's tiles, filled
// meanwhile: the next one shows its own background where it paints
// nothing, never what the other drew.
TEST_F(CATiledLayerTest, TheTilesOfALayerThatWentShowNothingOfItInTheNextLayers) {
  const double screen = UIScreen::mainScreen().scale();
  const CGRect shown{0, 0, 100 / screen * 2, 100 / screen * 2};
  const auto show = [&](CATiledLayer& layer) {
    auto target = CGBitmapContextCreate(200, 200);
    target->scaleCTM(screen, screen);
    layer.drawInContext(*target, shown, screen);
    EXPECT_TRUE(qktest::pumpUntil([&] { return layer.pendingTiles() == 0; }));
    auto fresh = CGBitmapContextCreate(200, 200);
    fresh->scaleCTM(screen, screen);
    EXPECT_TRUE(layer.drawInContext(*fresh, shown, screen));
    return CGBitmapContextCreateImage(*fresh);
  };
  struct Case {
    std::optional<UIColor> gone, next;
    uint32_t shows;
  };
  const UIColor yellow = UIColor::colorWithRed(1, 1, 0);
  const UIColor white = UIColor::whiteColor();
  for (const Case& c : {Case{std::nullopt, std::nullopt, 0}, Case{white, yellow, 0xFFFFFF00u},
                        Case{yellow, yellow, 0xFFFFFF00u}, Case{yellow, std::nullopt, 0}}) {
    {
      CATiledLayer gone;
      gone.setTileSide(100);
      gone.setBackgroundColor(c.gone);
      gone.setDrawer([](CGContext& context) {
        context.setFillColor(UIColor::colorWithRed(1, 0, 0));
        context.fillRect({0, 0, 1000, 1000});
      });
      EXPECT_EQ(show(gone)->pixelAt(150, 150), 0xFFFF0000u);
    }
    CATiledLayer next;
    next.setTileSide(100);
    next.setBackgroundColor(c.next);
    next.setDrawer([](CGContext&) {});
    const auto picture = show(next);
    for (const auto& [x, y] : {std::pair{0, 0}, {150, 150}, {199, 199}}) EXPECT_EQ(picture->pixelAt(x, y), c.shows);
  }
}

// A view that paints under its tiles asks for the missing ones first; its
// drawing then asks for none again. The tiles cover what is shown once all
// are drawn, on an opaque background.
TEST_F(CATiledLayerTest, TilesAskedForFirstCoverWhatIsShownOnceDrawnOnAnOpaqueBackground) {
  CATiledLayer layer;
  layer.setTileSide(100);
  std::atomic<int> drawn{0};
  layer.setDrawer([&](CGContext&) { ++drawn; });
  layer.setBackgroundColor(UIColor::whiteColor());
  const double screen = UIScreen::mainScreen().scale();
  const CGRect shown{0, 0, 100 / screen * 2, 100 / screen * 2};
  EXPECT_FALSE(layer.coversOpaquely(shown, screen));
  layer.requestTiles(shown, screen);
  EXPECT_EQ(layer.pendingTiles(), 4u);
  auto target = CGBitmapContextCreate(200, 200);
  target->scaleCTM(screen, screen);
  EXPECT_FALSE(layer.drawInContext(*target, shown, screen));
  EXPECT_FALSE(layer.coversOpaquely(shown, screen));
  EXPECT_TRUE(qktest::pumpUntil([&] { return layer.pendingTiles() == 0; }));
  EXPECT_EQ(drawn, 4);
  EXPECT_TRUE(layer.coversOpaquely(shown, screen));
  // A larger rectangle meets tiles not drawn.
  EXPECT_FALSE(layer.coversOpaquely({0, 0, 100 / screen * 3, 100 / screen * 2}, screen));
  // A background that lets what lies under show, or none.
  layer.setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 0.5));
  EXPECT_FALSE(layer.coversOpaquely(shown, screen));
  layer.setBackgroundColor(std::nullopt);
  EXPECT_FALSE(layer.coversOpaquely(shown, screen));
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
