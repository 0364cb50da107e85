#pragma once

// PDF files for the drawing tests, written with Cairo.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <cairo-pdf.h>
#include <unistd.h>

namespace qktest {

inline cairo_status_t appendPdfBytes(void* closure,
                                     const unsigned char* data,
                                     unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A page of 100 x 50 points with a red square at (10, 10, 20, 20) from its
// top left; `secondPage` adds a blue page of 30 x 40.
inline std::vector<uint8_t> makePdf(bool secondPage = false) {
  std::vector<uint8_t> out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendPdfBytes, &out, 100, 50);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 10, 10, 20, 20);
  cairo_fill(cr);
  if (secondPage) {
    cairo_show_page(cr);
    cairo_pdf_surface_set_size(surface, 30, 40);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out;
}

// A square page of `points` filled by one black image of side x side
// pixels. The image compresses to little, so the file stays small; decoded
// it is side x side pixels all the same. Its pixels are never written, so
// making it leaves the test's resident memory as it was (the zero pages of
// a large allocation are not made resident by reading them).
inline std::vector<uint8_t> makeImagePdf(int side, double points = 200) {
  std::vector<uint8_t> out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendPdfBytes, &out, points, points);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_scale(cr, points / side, points / side);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(image);
  return out;
}

// Resident memory now, from /proc/self/statm.
inline uint64_t residentBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE));
}

// How far resident memory rises above where it was while `work` runs,
// sampled every 2 ms from another thread until it is done: what a drawing
// frees at its end counts too.
inline uint64_t residentGrowth(const std::function<void()>& work) {
  const uint64_t before = residentBytes();
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::atomic<uint64_t> peak{before};
  std::thread sampler([&] {
    std::unique_lock hold(lock);
    do {
      const uint64_t now = residentBytes();
      if (now > peak) peak = now;
    } while (!finished.wait_for(hold, std::chrono::milliseconds(2), [&] { return done; }));
  });
  work();
  {
    std::lock_guard hold(lock);
    done = true;
  }
  finished.notify_one();
  sampler.join();
  const uint64_t now = residentBytes();
  return std::max<uint64_t>(peak, now) - before;
}

}  // namespace qktest
