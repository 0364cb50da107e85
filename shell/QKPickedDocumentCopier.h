#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"

// Why a picked or handed document was not copied.
enum class QKPickedDocumentProblem {
  unusable,   // missing, unreadable, not a regular file, or a system file
  changed,    // it changed while it was being copied
  notCopied,  // the copy could not be written
};

struct QKRefusedDocument {
  std::string name;  // the file's name, as the person knows it
  QKPickedDocumentProblem problem;
};

// Where the documents the user picked for an upload are copied, and what
// was copied; the documents that were not, by name.
struct QKPickedDocuments {
  std::vector<std::string> filePathArr;
  uint64_t fileSizes = 0;
  std::vector<QKRefusedDocument> refused;
  // The person stopped the copy: nothing of it was kept.
  bool cancelled = false;
};

// Copies documents picked in the chooser or handed over by other programs
// into a new folder below "Documents/uploadTemp", one block at a time, on a
// background queue: memory stays flat and the main queue keeps answering
// whatever a file's size. Only regular files are read, checked on the
// opened descriptor, so that a device or a pipe is refused at once and never
// blocks; files of /proc and /sys are refused, and so is a name that is not
// UTF-8, by name. A file that changes while it is copied is refused, and no
// partial copy is left behind. The process's end stops a copy under way,
// which removes what it wrote before exit() goes on (its completion never
// runs then).
class QKPickedDocumentCopier {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 20;
  // What the person is told, by problem; each names the file.
  static constexpr const char* kUnusableFileKey = "The file %@ cannot be uploaded";
  static constexpr const char* kChangedFileKey = "The file %@ changed while it was being copied";
  static constexpr const char* kNotCopiedFileKey = "The file %@ could not be copied";

  QKPickedDocumentCopier() = delete;

  struct Hooks {
    // Bytes copied so far of the whole pick, and its expected total; called
    // on the copying thread after each block.
    std::function<void(uint64_t copied, uint64_t total)> progress;
    // After each block of the named source has been written; tests change
    // the source here. Copying thread.
    std::function<void(const std::string& source)> afterBlock;
    // Asked after each block: true ends the copy, and what it wrote goes.
    // Copying thread.
    std::function<bool()> cancelled;
  };

  // The copying alone, on the calling thread. URLs that are not of local
  // files are passed over; the same document picked twice is copied once;
  // two of the same name get names of their own.
  static QKPickedDocuments copyNow(const std::vector<std::shared_ptr<platform::NSURL>>& urls,
                                   const std::string& uploadTemp,
                                   const Hooks& hooks = {});

  // The same on a background queue; the completion runs on the main queue.
  using Completion = std::function<void(QKPickedDocuments)>;
  static void copyInBackground(std::vector<std::shared_ptr<platform::NSURL>> urls,
                               std::string uploadTemp,
                               Completion completion,
                               Hooks hooks = {});

  // As above, under the app's progress panel when the copy takes more than
  // a block, whose Cancel stops it; each refused document gets a toast that
  // names it, and a pick that gave nothing and named nothing gets "Do not
  // support this kind of file". Main thread.
  static void copyShowingProgress(std::vector<std::shared_ptr<platform::NSURL>> urls,
                                  std::string uploadTemp,
                                  Completion completion);

  // What the person is told about a refused document.
  static std::string messageFor(const QKRefusedDocument& refused);
};
