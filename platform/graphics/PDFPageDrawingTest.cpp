#include "platform/graphics/PDFPageDrawing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"

namespace platform {
namespace {

// A document's bytes as the drawers get them: a descriptor.
class DocumentFile {
 public:
  explicit DocumentFile(const std::string& bytes) : fd_(::memfd_create("pdf", MFD_CLOEXEC)) {
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  ~DocumentFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string asText(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

PDFPageDrawer::Job jobOf(const DocumentFile& file, std::chrono::milliseconds time) {
  PDFPageDrawer::Job job;
  job.documentFd = file.fd();
  job.width = 61;
  job.height = 79;
  job.matrix = {0.1, 0, 0, 0.1, 0, 0};
  job.limits.time = time;
  job.limits.memoryBytes = uint64_t(768) << 20;
  job.limits.imagePixels = uint64_t(50) << 20;
  return job;
}

bool running(int pid) {
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Starting a drawing process takes longer than drawing most pages: one
// draws page after page, document after document, until one runs past a
// bound; the next drawing has a new one.
TEST(PDFPageDrawerTest, OneProcessDrawsPageAfterPageUntilOneRunsPastItsBounds) {
  const DocumentFile pages(asText(qktest::makeImagePdf(100, 612)));
  const DocumentFile strokes(qktest::makeStrokesPdf(1'000'000));
  std::vector<uint32_t> pixels;
  int first = 0;
  {
    PDFPageDrawer drawer;
    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    ASSERT_EQ(pixels.size(), 61u * 79u);
    EXPECT_EQ(pixels[40 * 61 + 30], 0xFF000000u);  // the image is black
    ASSERT_TRUE(drawer.processId());
    first = *drawer.processId();
    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    EXPECT_EQ(drawer.processId(), first);

    const auto report = drawer.draw(jobOf(strokes, std::chrono::seconds(1)), pixels);
    EXPECT_EQ(report.outcome, PDFDrawingOutcome::OutOfTime);
    EXPECT_LT(report.elapsed, std::chrono::seconds(3));
    EXPECT_TRUE(pixels.empty());
    EXPECT_FALSE(drawer.processId());
    EXPECT_FALSE(running(first));

    ASSERT_EQ(drawer.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
    ASSERT_TRUE(drawer.processId());
    first = *drawer.processId();
    EXPECT_EQ(pixels[40 * 61 + 30], 0xFF000000u);
  }
  // Its document closed, the process is kept for the next one.
  PDFPageDrawer next;
  ASSERT_EQ(next.draw(jobOf(pages, std::chrono::seconds(10)), pixels).outcome, PDFDrawingOutcome::Drawn);
  EXPECT_EQ(next.processId(), first);
}

}  // namespace
}  // namespace platform
