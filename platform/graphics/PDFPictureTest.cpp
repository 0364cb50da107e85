#include "platform/graphics/PDFPicture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr size_t kPixels = 3 * 4096 + 5;  // a few pages and a part of one
constexpr size_t kBytes = kPixels * sizeof(uint32_t);

// The drawing process's side of a picture: its own descriptor of the file,
// as the socket hands it over, and a writable mapping of it.
struct Drawer {
  explicit Drawer(const PDFPictureFile& file) : fd(::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0)) {
    void* mapped = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) pixels = static_cast<uint32_t*>(mapped);
  }
  ~Drawer() {
    unmap();
    ::close(fd);
  }
  void unmap() {
    if (pixels) ::munmap(pixels, kBytes);
    pixels = nullptr;
  }
  int fd;
  uint32_t* pixels = nullptr;
};

// What the drawing process drew is what is shown, and nothing it does after
// it handed the picture over changes that or the picture's size: a file
// whose memory was taken ahead too.
TEST(PDFPictureFileTest, APictureHandedOverStaysAsItWasDrawn) {
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "filled ahead" : "filled as drawn");
    auto file = PDFPictureFile::make(kPixels, filled);
    ASSERT_TRUE(file);
    Drawer drawer(*file);
    ASSERT_TRUE(drawer.pixels);
    std::fill(drawer.pixels, drawer.pixels + kPixels, 0xff336699u);
    drawer.unmap();
    const auto picture = file->take();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), kPixels);

    const uint32_t other = 0xffffffffu;
    EXPECT_EQ(::pwrite(drawer.fd, &other, sizeof other, 0), -1);
    EXPECT_EQ(::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, drawer.fd, 0),
              MAP_FAILED);
    EXPECT_NE(::ftruncate(drawer.fd, 0), 0);
    EXPECT_NE(::ftruncate(drawer.fd, 2 * kBytes), 0);
    EXPECT_NE(::fallocate(drawer.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, kBytes), 0);
    struct stat status {};
    ASSERT_EQ(::fstat(drawer.fd, &status), 0);
    EXPECT_EQ(static_cast<size_t>(status.st_size), kBytes);
    EXPECT_TRUE(std::all_of(picture->begin(), picture->end(),
                            [](uint32_t value) { return value == 0xff336699u; }));
  }
}

// A drawing process that could still write its picture, or that shrank its
// file or sealed it against us beforehand, has it refused: never a
// picture that changes while it is shown, nor one shorter than it says.
TEST(PDFPictureFileTest, APictureItsDrawerCanStillChangeIsRefused) {
  struct Case {
    const char* name;
    bool keepsMapping;
    bool shrinks;
    bool sealsFirst;
  };
  for (const Case& c : {Case{"keeps a writable mapping", true, false, false},
                        Case{"shrinks the file", false, true, false},
                        Case{"seals it against further seals", false, false, true}}) {
    SCOPED_TRACE(c.name);
    auto file = PDFPictureFile::make(kPixels);
    ASSERT_TRUE(file);
    Drawer drawer(*file);
    ASSERT_TRUE(drawer.pixels);
    drawer.pixels[0] = 1;
    if (!c.keepsMapping) drawer.unmap();
    if (c.shrinks) EXPECT_NE(::ftruncate(drawer.fd, 0), 0);
    if (c.sealsFirst) EXPECT_EQ(::fcntl(drawer.fd, F_ADD_SEALS, F_SEAL_SEAL), 0);
    const auto picture = file->take();
    if (c.shrinks) {
      // Refused by the file: the picture keeps its size.
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->size(), kPixels);
      EXPECT_EQ(picture->data()[kPixels - 1], 0u);
    } else {
      EXPECT_FALSE(picture);
    }
  }
}

TEST(PDFPictureFileTest, NoFileForNoPixels) {
  EXPECT_FALSE(PDFPictureFile::make(0));
  EXPECT_FALSE(PDFPictureFile::make(SIZE_MAX / 2));
}

}  // namespace
}  // namespace platform
