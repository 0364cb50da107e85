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
  // Asks for the missing tiles that meet `visible`, as drawInContext does,
  // without drawing: a view that paints under its tiles asks first, and
  // their drawing starts while it paints.
  void requestTiles(const CGRect& visible, double pixelsPerPoint);
  // Whether the tiles that meet `visible` are all drawn, on an opaque
  // background: what lies under them does not show.
  bool coversOpaquely(const CGRect& visible, double pixelsPerPoint) const;
  // Tiles asked for and not drawn yet.
  size_t pendingTiles() const;
  size_t keptTiles() const;

 private:
  using Key = std::tuple<int, long, long>;  // level, column, row
  // The tiles of a level that meet a rectangle: columns and rows from the
  // first up to (not with) the last.
  struct Grid {
    int level = 0;
    double scale = 1;  // pixels per point
    double side = 1;   // of a tile, in points
    long firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
  };
  struct Shared {
    std::mutex lock;
    std::map<Key, std::shared_ptr<CGImage>> tiles;
    std::set<Key> pending;
    long generation = 0;
  };

  // None when nothing is drawn: no drawer, or a rectangle of no area.
  std::optional<Grid> gridFor(const CGRect& visible, double pixelsPerPoint) const;
  // The missing tiles, on the global queue.
  void draw(const std::vector<Key>& missing, const Grid& grid);

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<const Drawer> drawer_;
  size_t levels_ = 4;
  size_t bias_ = 3;
  int tileSide_;
  double fadeDuration_ = 0.25;
  std::optional<UIColor> background_;
};

}  // namespace platform
