#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

namespace platform {

class CGContext;
class CGImage;

// Draws a content too large for one bitmap in square tiles, at levels of
// detail that double from one to the next: with 4 levels and a bias of 3,
// tiles exist for 1, 2, 4 and 8 times the screen's scale, and a closer view
// enlarges the finest. Only the tiles that meet what is shown are drawn, on
// the global queue, and kept per level until the content changes; a tile
// not drawn yet shows nothing. The bitmaps of tiles that went are drawn
// into again by the next tiles of their size, of any layer. Main thread
// only, but for the drawer, which runs on background threads, several
// tiles at once: it must guard what it reads.
class CATiledLayer : public Object {
  QK_OBJECT(CATiledLayer)

 public:
  // Draws the content in the layer's coordinates (points, y down).
  using Drawer = std::function<void(CGContext& context)>;

  CATiledLayer();
  ~CATiledLayer() override;

  // The side of a tile in pixels: 512 on screens whose larger side is
  // below 512 pixels, else 1024.
  static int defaultTileSide();
  // How long a drawn tile fades in.
  double fadeDuration() const { return fadeDuration_; }
  void setFadeDuration(double seconds) { fadeDuration_ = seconds; }
  size_t levelsOfDetail() const { return levels_; }
  void setLevelsOfDetail(size_t levels);
  size_t levelsOfDetailBias() const { return bias_; }
  void setLevelsOfDetailBias(size_t bias);
  int tileSide() const { return tileSide_; }
  void setTileSide(int pixels);
  const std::optional<UIColor>& backgroundColor() const { return background_; }
  void setBackgroundColor(std::optional<UIColor> color) { background_ = color; }

  void setDrawer(Drawer drawer);
  // The content changed: every tile goes.
  void setNeedsDisplay();

  // The level for `pixelsPerPoint` (the screen's scale times the zoom).
  int levelForScale(double pixelsPerPoint) const;
  // Draws the kept tiles of the level that meet `visible` (layer
  // coordinates) into the context, and asks for the missing ones. Answers
  // whether all of them were there.
  bool drawInContext(CGContext& context, const CGRect& visible, double pixelsPerPoint);
  // Tiles asked for and not drawn yet.
  size_t pendingTiles() const;
  size_t keptTiles() const;

 private:
  using Key = std::tuple<int, long, long>;  // level, column, row
  struct Shared {
    std::mutex lock;
    std::map<Key, std::shared_ptr<CGImage>> tiles;
    std::set<Key> pending;
    long generation = 0;
  };

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<const Drawer> drawer_;
  size_t levels_ = 4;
  size_t bias_ = 3;
  int tileSide_;
  double fadeDuration_ = 0.25;
  std::optional<UIColor> background_;
};

}  // namespace platform
