/*
 * Finds a picture for a name in two steps: a lookup in the bundle's JSON table, then one glyph
 * drawn with Pango and Cairo. Tables are kept by bundle path in a map shared by the whole process
 * and guarded by a mutex. Rows are checked while the file is read, so a lookup hands on only rows
 * with an icon text, a valid colour and a size in range. Whether the font knows the icon shows
 * only when it is drawn.
 */
#include "platform/graphics/IconArtwork.h"

#include <cmath>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace platform {

namespace {

using Table = std::map<std::string, IconArtwork::Row>;

// Sizes past this are a fault of the table, not a picture to draw.
constexpr CGFloat kLargestSize = 512;

// Takes "#RRGGBB" or "#RRGGBBAA", in either letter case, and gives 0xRRGGBBAA.
std::optional<uint32_t> colourOf(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Eight digits at most, so the shifts never push a digit out of the 32 bits.
    value = value << 4 | digit;
  }
  // Six digits get an opaque alpha: "#5C6470" becomes 0x5C6470FF.
  return text.size() == 7 ? value << 8 | 0xFF : value;
}

// A row missing its icon, or with a colour or size that is not one, is left
// out: the name then has no picture, as without the table.
Table readTable(const NSBundle& bundle) {
  Table table;
  auto path = bundle.pathForResource(IconArtwork::kTableName, "json");
  if (!path) return table;
  auto data = NSFileManager::defaultManager().contentsAtPath(*path);
  if (!data) return table;
  // With exceptions off, broken text parses to a discarded value. That is no object, so the next
  // check refuses it along with arrays and bare strings.
  const nlohmann::json rows = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
  if (!rows.is_object()) return table;
  for (const auto& [name, value] : rows.items()) {
    if (!value.is_object() || !value.contains("icon") || !value["icon"].is_string()) continue;
    IconArtwork::Row row;
    row.icon = value["icon"].get<std::string>();
    if (row.icon.empty()) continue;
    // A missing colour keeps the row's default, while one that is present but wrong drops the
    // whole row. The size below follows the same rule.
    if (value.contains("color")) {
      auto colour = value["color"].is_string() ? colourOf(value["color"].get<std::string>())
                                               : std::nullopt;
      if (!colour) continue;
      row.rgba = *colour;
    }
    if (value.contains("size")) {
      if (!value["size"].is_number()) continue;
      row.size = value["size"].get<CGFloat>();
      if (!(row.size > 0 && row.size <= kLargestSize)) continue;
    }
    table.emplace(name, std::move(row));
  }
  return table;
}

// The mutex guards the map only; a table is const once it is in there.
struct Tables {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Table>> byBundle;
};

// Never deleted, so lookups made while static objects are torn down still find it.
Tables& tables() {
  static Tables* shared = new Tables();
  return *shared;
}

// A bundle without a readable table gets an empty one, which is kept too: a file written later is
// not seen until clearTables().
std::shared_ptr<const Table> tableOf(const NSBundle& bundle) {
  auto& all = tables();
  {
    std::lock_guard lock(all.mutex);
    auto found = all.byBundle.find(bundle.bundlePath());
    if (found != all.byBundle.end()) return found->second;
  }
  // Read without the lock, so a slow file holds up no other bundle. Two threads may both read it;
  // emplace keeps the first table and both return that one.
  auto table = std::make_shared<const Table>(readTable(bundle));
  std::lock_guard lock(all.mutex);
  return all.byBundle.emplace(bundle.bundlePath(), std::move(table)).first->second;
}

// A ligature shapes the whole icon name into one glyph, so a count other than 1 tells that the
// font did not know it.
int glyphCount(PangoLayout* layout) {
  int glyphs = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    // The iterator gives a null run at the end of each line.
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter)) glyphs += run->glyphs->num_glyphs;
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return glyphs;
}

}  // namespace

std::optional<IconArtwork::Row> IconArtwork::rowForName(const NSBundle& bundle,
                                                        const std::string& name) {
  // This pointer keeps the rows alive while `best` points into them, even if clearTables() runs
  // meanwhile.
  auto table = tableOf(bundle);
  if (auto exact = table->find(name); exact != table->end()) return exact->second;
  const Row* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [key, row] : *table) {
    if (key.empty() || key.back() != '*') continue;
    const std::string_view prefix(key.data(), key.size() - 1);
    // For "qk_file_png", "qk_file_p*" (9 characters) beats "qk_file_*" (8). A lone "*" has an
    // empty prefix, which only the `!best` test lets through.
    if (name.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
      best = &row;
      bestLength = prefix.size();
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

std::vector<std::string> IconArtwork::names(const NSBundle& bundle) {
  std::vector<std::string> out;
  for (const auto& entry : *tableOf(bundle)) out.push_back(entry.first);
  return out;
}

std::shared_ptr<UIImage> IconArtwork::imageForRow(const Row& row, CGFloat scale) {
  // Pango would quietly put another font in place of a missing one.
  if (!textengine::hasFamily(kFontFamily)) return nullptr;
  bool drawn = false;
  auto image = UIGraphicsImageWithDrawing(
      CGSize{row.size, row.size}, false, scale, [&](CGContext& context) {
        cairo_t* cr = context.cairo();
        textengine::ContextPtr pango = textengine::drawingContext(cr);
        textengine::LayoutPtr layout(pango_layout_new(pango.get()));
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
        // An absolute size is in drawing units and ignores the font resolution; Pango counts 1024
        // to a unit, so 24 is passed as 24576.
        pango_font_description_set_absolute_size(font, row.size * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), font);
        pango_font_description_free(font);
        pango_layout_set_text(layout.get(), row.icon.c_str(), -1);
        // An unknown name stays its letters: no icon.
        if (glyphCount(layout.get()) != 1) return;
        PangoRectangle inkUnits;
        pango_layout_get_extents(layout.get(), &inkUnits, nullptr);
        // Centres the ink, not the advance box. With size 24 and ink 16 wide starting at 2, x is
        // (24 - 16) / 2 - 2 = 2, and the ink covers 4 to 20.
        const double x = (row.size - inkUnits.width / double(PANGO_SCALE)) / 2 -
                         inkUnits.x / double(PANGO_SCALE);
        const double y = (row.size - inkUnits.height / double(PANGO_SCALE)) / 2 -
                         inkUnits.y / double(PANGO_SCALE);
        cairo_set_source_rgba(cr, (row.rgba >> 24 & 0xFF) / 255.0, (row.rgba >> 16 & 0xFF) / 255.0,
                              (row.rgba >> 8 & 0xFF) / 255.0, (row.rgba & 0xFF) / 255.0);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout.get());
        drawn = true;
      });
  // An early return from the block leaves a blank picture, which is dropped here.
  return drawn ? image : nullptr;
}

std::shared_ptr<UIImage> IconArtwork::imageNamed(const NSBundle& bundle,
                                                 const std::string& name,
                                                 CGFloat scale) {
  auto row = rowForName(bundle, name);
  return row ? imageForRow(*row, scale) : nullptr;
}

void IconArtwork::clearTables() {
  auto& all = tables();
  std::lock_guard lock(all.mutex);
  all.byBundle.clear();
}

}  // namespace platform
