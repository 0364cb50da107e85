/*
 * Shares one picture's pixels between processes through a memfd whose seals only ever add up.
 * make() fixes the size before the descriptor can be handed out; take() then adds the write seal,
 * checks seals and size, and maps the pages read-only. The mapping doesn't need the descriptor, so
 * a picture may outlive its PDFPictureFile.
 */
#include "platform/graphics/PDFPicture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/graphics/MemoryFilePages.h"

namespace platform {

PDFPicture::~PDFPicture() {
  if (count_ > 0) ::munmap(const_cast<uint32_t*>(pixels_), count_ * sizeof(uint32_t));
}

std::unique_ptr<PDFPictureFile> PDFPictureFile::make(size_t pixels, bool filled) {
  // Keeps the byte count from wrapping: SIZE_MAX / 2 pixels exceeds SIZE_MAX / 4 and is refused.
  if (pixels == 0 || pixels > SIZE_MAX / sizeof(uint32_t)) return nullptr;
  const int fd = ::memfd_create("pdf-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  const auto bytes = static_cast<off_t>(pixels * sizeof(uint32_t));
  // Sizing must precede the seals: a new memfd is empty, and F_SEAL_GROW would refuse to extend
  // it.
  if (::ftruncate(fd, bytes) != 0 || (filled && ::fallocate(fd, 0, 0, bytes) != 0) ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0) {
    ::close(fd);
    return nullptr;
  }
  if (filled) releasePageBatches();
  return std::unique_ptr<PDFPictureFile>(new PDFPictureFile(fd, pixels));
}

PDFPictureFile::~PDFPictureFile() {
  ::close(fd_);
}

std::shared_ptr<const PDFPicture> PDFPictureFile::take() {
  // The kernel refuses the seal while a writable shared mapping is left.
  if (::fcntl(fd_, F_ADD_SEALS, F_SEAL_WRITE) != 0) return nullptr;
  const int seals = ::fcntl(fd_, F_GET_SEALS);
  struct stat status {};
  const size_t bytes = pixels_ * sizeof(uint32_t);
  // Reading mapped pages beyond the file's end raises SIGBUS, so the size must match exactly:
  // 12293 pixels need 49172 bytes.
  if (seals < 0 ||
      (seals & (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW)) !=
          (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW) ||
      ::fstat(fd_, &status) != 0 || static_cast<uint64_t>(status.st_size) != bytes)
    return nullptr;
  // Its pages are there already: mapped at once, not one fault at a time.
  void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, 0);
  if (mapped == MAP_FAILED) return nullptr;
  return std::shared_ptr<const PDFPicture>(
      new PDFPicture(static_cast<const uint32_t*>(mapped), pixels_));
}

}  // namespace platform
