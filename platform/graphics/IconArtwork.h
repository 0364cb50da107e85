#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class NSBundle;
class UIImage;

// Pictures drawn from an icon font for the image names no picture file of
// the bundle carries. One table of the bundle, "Artwork.json", maps a name
// to the font's name of an icon (the font draws it for that text, as a
// ligature), its colour and its size in points:
//   {"qk_nav_sort": {"icon": "sort", "color": "#5C6470", "size": 24}}
// A row whose name ends in "*" covers every name it begins, for families of
// names made at run time (a prefix and a file kind); the longest such row
// wins, and a row of the exact name before any. Any thread.
class IconArtwork {
 public:
  static constexpr const char* kTableName = "Artwork";
  static constexpr const char* kFontFamily = "Material Icons";

  struct Row {
    std::string icon;
    uint32_t rgba = 0x000000FF;
    CGFloat size = 24;
  };

  IconArtwork() = delete;

  // The bundle's row for the name; none without a table or a row.
  static std::optional<Row> rowForName(const NSBundle& bundle, const std::string& name);
  // Every name of the bundle's table, families with their "*".
  static std::vector<std::string> names(const NSBundle& bundle);
  // The row's icon drawn at the scale (pixels per point), centred in a
  // square of its size; none when the font is missing or has no icon of
  // that name (its letters would draw nothing a person could read).
  static std::shared_ptr<UIImage> imageForRow(const Row& row, CGFloat scale);
  // The picture of the name from the bundle's table at the scale.
  static std::shared_ptr<UIImage> imageNamed(const NSBundle& bundle,
                                             const std::string& name,
                                             CGFloat scale);
  // Forgets the tables read so far (tests that rewrite one).
  static void clearTables();
};

}  // namespace platform
