// One full redraw of the window showing the Files tab's 50 rows
// (bench/WindowFixture.h): the key window's view tree drawn at the screen's
// scale, uploaded to the window and presented, as the window's loop does
// after a change. The anchor draws the same rows straight with Cairo and
// Pango (icon, name cut with an ellipsis, detail, separator, chevron, the
// bar's title and button) into a bitmap of the same size and presents it the
// same way. Both on one core, through SDL's dummy video driver, so that no
// display is needed. In turns; prints the times per frame and their ratio.
//
//   bench_window_redraw [--runs N] [FRAMES]     (defaults: 10 runs, 30 frames)

#include <SDL.h>
#include <pango/pangocairo.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/Comparison.h"
#include "bench/WindowFixture.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/display/SDLDisplay.h"

namespace {

// The rows drawn without the view tree: what the pixels cost at the least.
class DirectDrawing {
 public:
  DirectDrawing(int width, int height, double scale)
      : width_(width), height_(height), scale_(scale) {
    window_ = SDL_CreateWindow("anchor", 0, 0, static_cast<int>(width / scale),
                               static_cast<int>(height / scale), SDL_WINDOW_HIDDEN);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto icon = qkbench::fileIcon();
    icon_ = cairo_surface_reference(icon->cgImage()->surface());
    iconScale_ = icon->scale();
    title_ = platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(17));
    detail_ = platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(12));
  }
  ~DirectDrawing() {
    pango_font_description_free(title_);
    pango_font_description_free(detail_);
    cairo_surface_destroy(icon_);
    cairo_surface_destroy(surface_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }

  void frame() {
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double width = width_ / scale_, height = height_ / scale_;
    text(cr, "Files", title_, {0, 0, 0}, 88, 12, width - 176, PANGO_ALIGN_CENTER);
    text(cr, "Edit", title_, {0, 0.48, 1}, width - 52, 12, 44, PANGO_ALIGN_LEFT);
    long row = 0;
    for (double y = 44; y < height && row < qkbench::kFileRows; y += 60, ++row) {
      cairo_save(cr);
      cairo_translate(cr, 15, y + 10);
      cairo_scale(cr, 1 / iconScale_, 1 / iconScale_);
      cairo_set_source_surface(cr, icon_, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      const double left = 15 + 40 + 15, textWidth = width - left - 33 - 15;
      text(cr, qkbench::fileRowName(row), title_, {0, 0, 0}, left, y + 10, textWidth,
           PANGO_ALIGN_LEFT);
      text(cr, qkbench::fileRowDetail(row), detail_, {0.5, 0.5, 0.5}, left, y + 34, textWidth,
           PANGO_ALIGN_LEFT);
      cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
      cairo_rectangle(cr, 15, y + 59.5, width - 15, 0.5);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.77, 0.77, 0.78);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, width - 25, y + 24);
      cairo_line_to(cr, width - 20, y + 30);
      cairo_line_to(cr, width - 25, y + 36);
      cairo_stroke(cr);
    }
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
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, alignment);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }

  int width_, height_;
  double scale_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  cairo_surface_t* surface_;
  cairo_surface_t* icon_;
  double iconScale_ = 1;
  PangoFontDescription* title_;
  PangoFontDescription* detail_;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 10);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  // One core: the drawing is the main thread's alone anyway.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  if (auto error = platform::SDLDisplay::open({.title = "redraw", .videoDriver = "dummy"})) {
    std::fprintf(stderr, "bench_window_redraw: %s\n", error->message.c_str());
    return 1;
  }
  auto* display = platform::SDLDisplay::current();
  auto rows = std::make_shared<qkbench::FileRows>();
  auto window = qkbench::showFileRows(rows);
  display->present();
  DirectDrawing anchor(display->pixelWidth(), display->pixelHeight(),
                       platform::UIScreen::mainScreen().scale());
  anchor.frame();

  auto perFrame = [frames](auto&& draw) {
    return qkbench::timed([&] {
             for (int i = 0; i < frames; ++i) draw();
           }) /
           frames;
  };
  const auto pair = qkbench::alternate(
      runs, [&] { return perFrame([&] { display->present(); }); },
      [&] { return perFrame([&] { anchor.frame(); }); });
  char title[160];
  std::snprintf(title, sizeof title,
                "A full redraw of the Files tab's %d rows at %dx%d pixels, per frame",
                qkbench::kFileRows, display->pixelWidth(), display->pixelHeight());
  qkbench::print(title, qkbench::Reading::time(), "window redraw", "Cairo and Pango straight", pair,
                 "ours within 16 ms");
  window.reset();
  platform::UIApplication::resetForTesting();
  platform::SDLDisplay::close();
  return 0;
}
