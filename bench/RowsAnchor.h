#pragma once

// The anchor of the window benchmarks: list rows drawn straight with Cairo
// and Pango (icon, name cut with an ellipsis, detail, separator, the bar's
// title) into a bitmap, presented through an SDL window of its own.

#include <SDL.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/WindowFixture.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIFont.h"

namespace qkbench {

// One entry of the listed folder, and what its row says.
struct Listed {
  std::string name;
  bool folder = false;
  long long bytes = 0;
  std::string modified;  // as the server sends it
  int revision = 1;
};

// The rows drawn without the view tree: what the pixels cost at the least.
class DirectDrawing {
 public:
  DirectDrawing(int width, int height, double scale, std::vector<Listed> rows, std::string title = "Projects")
      : width_(width), height_(height), scale_(scale), rows_(std::move(rows)), title_text_(std::move(title)) {
    window_ = SDL_CreateWindow("anchor", 0, 0, static_cast<int>(width / scale),
                               static_cast<int>(height / scale), SDL_WINDOW_HIDDEN);
    // The software renderer scaling linearly, as a plain SDL program that
    // draws on the CPU would present (and as the window did once).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto icon = fileIcon();
    icon_ = cairo_surface_reference(icon->cgImage()->surface());
    iconScale_ = icon->scale();
    title_ = platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(17));
    name_ = platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(15));
    detail_ = platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(12));
  }
  ~DirectDrawing() {
    pango_font_description_free(title_);
    pango_font_description_free(name_);
    pango_font_description_free(detail_);
    cairo_surface_destroy(icon_);
    cairo_surface_destroy(surface_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }
  DirectDrawing(const DirectDrawing&) = delete;
  DirectDrawing& operator=(const DirectDrawing&) = delete;

  // The rows moved up by `scroll` points under the bar, as a scrolled list.
  void frame(double scroll = 0) {
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double width = width_ / scale_, height = height_ / scale_;
    text(cr, title_text_, title_, {0, 0, 0}, 88, 32, width - 176, PANGO_ALIGN_CENTER);
    const double rowHeight = 64;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 64, width, height - 64);
    cairo_clip(cr);
    const auto first = static_cast<size_t>(scroll / rowHeight);
    size_t row = first;
    for (double y = 64 + static_cast<double>(first) * rowHeight - scroll;
         y < height && row < rows_.size(); y += rowHeight, ++row) {
      const Listed& entry = rows_[row];
      cairo_save(cr);
      cairo_translate(cr, 15, y + 14);
      cairo_scale(cr, 35 / 40.0 / iconScale_, 35 / 40.0 / iconScale_);
      cairo_set_source_surface(cr, icon_, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      const double left = 65, textWidth = width - left - 45;
      text(cr, entry.name, name_, {0, 0, 0}, left, y + 12, textWidth, PANGO_ALIGN_LEFT);
      const std::string detail = entry.modified.substr(0, 10) + " " + entry.modified.substr(11, 5) +
                                 (entry.folder ? ""
                                               : "  " + std::to_string(entry.bytes / 1024) +
                                                     " KB  V" + std::to_string(entry.revision));
      text(cr, detail, detail_, {0.5, 0.5, 0.5}, left, y + 36, textWidth, PANGO_ALIGN_LEFT);
      cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
      cairo_rectangle(cr, left, y + rowHeight - 0.5, width - left, 0.5);
      cairo_fill(cr);
      // The more button: three dots.
      cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
      for (int dot = 0; dot < 3; ++dot) {
        cairo_arc(cr, width - 22, y + 24 + dot * 7, 1.5, 0, 6.2832);
        cairo_fill(cr);
      }
    }
    cairo_restore(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_),
                      cairo_image_surface_get_stride(surface_));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  struct Rgb {
    double r, g, b;
  };

  static void text(cairo_t* cr,
                   const std::string& text,
                   const PangoFontDescription* font,
                   Rgb colour,
                   double x,
                   double y,
                   double width,
                   PangoAlignment alignment) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_alignment(layout, alignment);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }

  int width_, height_;
  double scale_;
  std::vector<Listed> rows_;
  std::string title_text_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  cairo_surface_t* surface_;
  cairo_surface_t* icon_;
  double iconScale_ = 1;
  PangoFontDescription* title_;
  PangoFontDescription* name_;
  PangoFontDescription* detail_;
};

}  // namespace qkbench
