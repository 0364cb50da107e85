#include "platform/ui/CATiledLayer.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

namespace platform {

QK_CLASS(CATiledLayer, Object);

namespace {

// The bitmaps of tiles that went, for the next tiles of any layer: those
// of a page shown whole, two by two tiles at most. A bitmap is filled with
// its layer's background (or cleared) on a queue of its own as it comes
// back, so that the next tile of that background, whose drawing waits on
// it, starts at once. Never destroyed: tiles may be drawn on other threads
// while the process's statics go.
class SpareBitmaps {
 public:
  static SpareBitmaps& shared() {
    static auto* spares = new SpareBitmaps;
    return *spares;
  }

  // Keeps the tile's bitmap when nothing else holds it, for a tile of
  // `background`.
  void recycle(std::shared_ptr<CGImage> tile, const std::optional<UIColor>& background) {
    if (!tile || tile.use_count() != 1) return;
    cairo_surface_t* bitmap = cairo_surface_reference(tile->surface());
    tile.reset();
    // Painted somewhere, Cairo may hold it still.
    if (cairo_surface_get_reference_count(bitmap) != 1) {
      cairo_surface_destroy(bitmap);
      return;
    }
    filling_->async([this, bitmap, background] {
      fill(bitmap, background);
      std::lock_guard hold(lock_);
      if (spare_.size() >= kKept) {
        cairo_surface_destroy(spare_.front().bitmap);
        spare_.erase(spare_.begin());
      }
      spare_.push_back({bitmap, background});
    });
  }

  // A bitmap of side x side pixels filled with the background, or
  // transparent: a spare one, filled already if one of that background is
  // there, or a new one; none when it cannot be made.
  cairo_surface_t* bitmap(int side, const std::optional<UIColor>& background) {
    std::optional<Spare> found;
    {
      std::lock_guard hold(lock_);
      const auto sized = [side](const Spare& spare) {
        return cairo_image_surface_get_width(spare.bitmap) == side &&
               cairo_image_surface_get_height(spare.bitmap) == side;
      };
      auto it = std::find_if(spare_.rbegin(), spare_.rend(),
                             [&](const Spare& spare) { return sized(spare) && spare.filled == background; });
      if (it == spare_.rend()) it = std::find_if(spare_.rbegin(), spare_.rend(), sized);
      if (it != spare_.rend()) {
        found = *it;
        spare_.erase(std::next(it).base());
      }
    }
    if (found) {
      if (found->filled != background) fill(found->bitmap, background);
      return found->bitmap;
    }
    cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    if (cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(bitmap);
      return nullptr;
    }
    // A new one is transparent already.
    if (background) fill(bitmap, background);
    return bitmap;
  }

 private:
  static constexpr size_t kKept = 4;

  struct Spare {
    cairo_surface_t* bitmap;  // a reference of its own
    std::optional<UIColor> filled;
  };

  // The background, or nothing, over the whole bitmap in one pass.
  static void fill(cairo_surface_t* bitmap, const std::optional<UIColor>& background) {
    cairo_t* cr = cairo_create(bitmap);
    cairo_set_operator(cr, background ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_CLEAR);
    if (background)
      cairo_set_source_rgba(cr, background->red(), background->green(), background->blue(), background->alpha());
    cairo_paint(cr);
    cairo_destroy(cr);
  }

  // A queue of its own: a tile's drawing never waits behind a filling.
  const std::shared_ptr<DispatchQueue> filling_ = DispatchQueue::serial("tile bitmaps");
  std::mutex lock_;
  std::vector<Spare> spare_;  // the last kept last
};

}  // namespace

CATiledLayer::CATiledLayer() : tileSide_(defaultTileSide()) {}

CATiledLayer::~CATiledLayer() {
  // Tiles still being drawn are dropped when they come back; the drawn
  // ones give their bitmaps to the next layer's (the page turned to takes
  // those of the page turned from).
  std::lock_guard hold(shared_->lock);
  ++shared_->generation;
  for (auto& [key, tile] : shared_->tiles) SpareBitmaps::shared().recycle(std::move(tile), background_);
  shared_->tiles.clear();
}

int CATiledLayer::defaultTileSide() {
  const auto& screen = UIScreen::mainScreen();
  const double larger =
      std::max(screen.bounds().width(), screen.bounds().height()) * screen.scale();
  return larger < 512 ? 512 : 1024;
}

void CATiledLayer::setLevelsOfDetail(size_t levels) {
  levels_ = std::max<size_t>(1, levels);
  setNeedsDisplay();
}

void CATiledLayer::setLevelsOfDetailBias(size_t bias) {
  bias_ = bias;
  setNeedsDisplay();
}

void CATiledLayer::setTileSide(int pixels) {
  tileSide_ = std::max(16, pixels);
  setNeedsDisplay();
}

void CATiledLayer::setDrawer(Drawer drawer) {
  drawer_ = drawer ? std::make_shared<const Drawer>(std::move(drawer)) : nullptr;
  setNeedsDisplay();
}

void CATiledLayer::setNeedsDisplay() {
  std::lock_guard hold(shared_->lock);
  ++shared_->generation;
  for (auto& [key, tile] : shared_->tiles) SpareBitmaps::shared().recycle(std::move(tile), background_);
  shared_->tiles.clear();
  shared_->pending.clear();
}

int CATiledLayer::levelForScale(double pixelsPerPoint) const {
  const double zoom = pixelsPerPoint / std::max(0.01, UIScreen::mainScreen().scale());
  const int finest = static_cast<int>(bias_);
  const int coarsest = finest - static_cast<int>(levels_) + 1;
  const int wanted = zoom <= 0 ? coarsest : static_cast<int>(std::ceil(std::log2(zoom) - 1e-9));
  return std::clamp(wanted, coarsest, finest);
}

std::optional<CATiledLayer::Grid> CATiledLayer::gridFor(const CGRect& visible, double pixelsPerPoint) const {
  // A clip of NaN or endless sides (a view laid out from no size) shows no tile.
  if (!drawer_ || !(visible.width() > 0) || !(visible.height() > 0) || !std::isfinite(visible.maxX()) ||
      !std::isfinite(visible.maxY()) || !std::isfinite(visible.minX()) || !std::isfinite(visible.minY()))
    return std::nullopt;
  Grid grid;
  grid.level = levelForScale(pixelsPerPoint);
  grid.scale = UIScreen::mainScreen().scale() * std::ldexp(1.0, grid.level);
  grid.side = tileSide_ / grid.scale;
  grid.firstColumn = static_cast<long>(std::floor(visible.minX() / grid.side));
  grid.lastColumn = static_cast<long>(std::ceil(visible.maxX() / grid.side));
  grid.firstRow = static_cast<long>(std::floor(visible.minY() / grid.side));
  grid.lastRow = static_cast<long>(std::ceil(visible.maxY() / grid.side));
  return grid;
}

void CATiledLayer::requestTiles(const CGRect& visible, double pixelsPerPoint) {
  const auto grid = gridFor(visible, pixelsPerPoint);
  if (!grid) return;
  std::vector<Key> missing;
  {
    std::lock_guard hold(shared_->lock);
    for (long row = grid->firstRow; row < grid->lastRow; ++row) {
      for (long column = grid->firstColumn; column < grid->lastColumn; ++column) {
        const Key key{grid->level, column, row};
        if (!shared_->tiles.count(key) && shared_->pending.insert(key).second) missing.push_back(key);
      }
    }
  }
  draw(missing, *grid);
}

bool CATiledLayer::coversOpaquely(const CGRect& visible, double pixelsPerPoint) const {
  const auto grid = gridFor(visible, pixelsPerPoint);
  if (!grid || !background_ || background_->alpha() < 1) return false;
  std::lock_guard hold(shared_->lock);
  for (long row = grid->firstRow; row < grid->lastRow; ++row) {
    for (long column = grid->firstColumn; column < grid->lastColumn; ++column) {
      const auto found = shared_->tiles.find(Key{grid->level, column, row});
      if (found == shared_->tiles.end() || !found->second) return false;
    }
  }
  return true;
}

bool CATiledLayer::drawInContext(CGContext& context, const CGRect& visible, double pixelsPerPoint) {
  const auto grid = gridFor(visible, pixelsPerPoint);
  if (!grid) return true;
  const double side = grid->side;
  // Tiles meet on whole pixels: a seam between two would show what lies
  // beneath.
  const CGAffineTransform ctm = context.getCTM();
  const auto snapped = [&ctm](const CGRect& rect) {
    if (ctm.b != 0 || ctm.c != 0 || ctm.a == 0 || ctm.d == 0) return rect;
    const auto edge = [](double at, double scale, double shift) {
      return (std::round(at * scale + shift) - shift) / scale;
    };
    const double x0 = edge(rect.minX(), ctm.a, ctm.tx), x1 = edge(rect.maxX(), ctm.a, ctm.tx);
    const double y0 = edge(rect.minY(), ctm.d, ctm.ty), y1 = edge(rect.maxY(), ctm.d, ctm.ty);
    return CGRect{x0, y0, x1 - x0, y1 - y0};
  };
  bool complete = true;
  {
    std::lock_guard hold(shared_->lock);
    for (long row = grid->firstRow; row < grid->lastRow; ++row) {
      for (long column = grid->firstColumn; column < grid->lastColumn; ++column) {
        auto found = shared_->tiles.find(Key{grid->level, column, row});
        if (found == shared_->tiles.end()) {
          complete = false;
        } else if (found->second) {
          context.drawImage(snapped({column * side, row * side, side, side}), *found->second);
        }
      }
    }
  }
  if (!complete) requestTiles(visible, pixelsPerPoint);
  return complete;
}

void CATiledLayer::draw(const std::vector<Key>& missing, const Grid& grid) {
  if (missing.empty()) return;
  const long generation = [&] {
    std::lock_guard hold(shared_->lock);
    return shared_->generation;
  }();
  const double scale = grid.scale, side = grid.side;
  for (const Key& key : missing) {
    std::weak_ptr<Shared> weakShared = shared_;
    auto drawer = drawer_;
    const int pixels = tileSide_;
    const auto background = background_;
    DispatchQueue::global().async(
        [weakShared, drawer, key, pixels, scale, side, generation, background] {
          if (weakShared.expired()) return;  // the layer went
          cairo_surface_t* bitmap = SpareBitmaps::shared().bitmap(pixels, background);
          cairo_t* cr = bitmap ? cairo_create(bitmap) : nullptr;
          auto tile = cr ? CGContext::contextWithCairo(cr) : nullptr;
          if (cr) cairo_destroy(cr);
          std::shared_ptr<CGImage> image;
          if (tile) {
            tile->scaleCTM(scale, scale);
            tile->translateCTM(-std::get<1>(key) * side, -std::get<2>(key) * side);
            (*drawer)(*tile);
            // The tile's own bitmap becomes its image: no copy.
            tile.reset();
            image = CGImage::imageAdoptingSurface(cairo_surface_reference(bitmap));
          }
          if (bitmap) cairo_surface_destroy(bitmap);
          DispatchQueue::main().async([weakShared, key, image = std::move(image), generation, background]() mutable {
            auto shared = weakShared.lock();
            if (!shared) return;
            std::lock_guard hold(shared->lock);
            if (shared->generation != generation) {
              SpareBitmaps::shared().recycle(std::move(image), background);
              return;
            }
            shared->pending.erase(key);
            shared->tiles[key] = std::move(image);
          });
        });
  }
}

size_t CATiledLayer::pendingTiles() const {
  std::lock_guard hold(shared_->lock);
  return shared_->pending.size();
}

size_t CATiledLayer::keptTiles() const {
  std::lock_guard hold(shared_->lock);
  return shared_->tiles.size();
}

}  // namespace platform
