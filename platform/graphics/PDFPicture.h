#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A drawn page's pixels, read-only: width x height ARGB32 values
// (premultiplied), row by row, in memory the drawing process wrote and
// can no longer change.
class PDFPicture {
 public:
  ~PDFPicture();
  PDFPicture(const PDFPicture&) = delete;
  PDFPicture& operator=(const PDFPicture&) = delete;

  const uint32_t* data() const { return pixels_; }
  size_t size() const { return count_; }
  const uint32_t* begin() const { return pixels_; }
  const uint32_t* end() const { return pixels_ + count_; }

 private:
  friend class PDFPictureFile;
  PDFPicture(const uint32_t* pixels, size_t count) : pixels_(pixels), count_(count) {}
  const uint32_t* pixels_;
  size_t count_;
};

// The picture's pixels copied into `pixels`; none without a picture.
inline void copyPixels(const std::shared_ptr<const PDFPicture>& picture, std::vector<uint32_t>& pixels) {
  if (picture) {
    pixels.assign(picture->begin(), picture->end());
  } else {
    pixels.clear();
  }
}

// The memory file a drawing process draws one picture into: made here, of
// the picture's size and sealed at it, so that the other side can neither
// shrink it under our reading nor grow it; sealed against writing once it
// says it drew, so that it cannot change the picture we show. The other
// side is untrusted: one that still holds it writable has its picture
// refused. One picture per file. Not thread-safe.
class PDFPictureFile {
 public:
  // None when the system gives no memory file of that size. `filled`: its
  // memory is taken now, not as the drawing first touches it, for a file
  // made ahead of its drawing.
  static std::unique_ptr<PDFPictureFile> make(size_t pixels, bool filled = false);
  size_t pixels() const { return pixels_; }
  ~PDFPictureFile();
  PDFPictureFile(const PDFPictureFile&) = delete;
  PDFPictureFile& operator=(const PDFPictureFile&) = delete;

  // The descriptor handed to the drawing process.
  int fd() const { return fd_; }
  // The picture, once its drawer is done writing it; none while another
  // mapping can still write it, or when it cannot be mapped.
  std::shared_ptr<const PDFPicture> take();

 private:
  PDFPictureFile(int fd, size_t pixels) : fd_(fd), pixels_(pixels) {}
  int fd_;
  size_t pixels_;
};

}  // namespace platform
