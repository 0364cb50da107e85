#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "preview/QKPDFDocument.h"

// Opens a document off the main queue and goes on there with what it gave:
// a hostile file may keep its opener for seconds, and the window answers
// meanwhile. A screen keeps one, so that only its last open is handed on,
// and none once the screen is gone; the open itself holds nothing of the
// screen. Main thread only; `open` runs on the global queue and touches no
// view.
class QKPDFOpening {
 public:
  // `done(open())` on the main queue.
  template <class Open, class Done>
  static void inBackground(Open open, Done done) {
    platform::DispatchQueue::global().async(
        [open = std::move(open), done = std::move(done)]() mutable {
          auto opened = open();
          platform::DispatchQueue::main().async(
              [opened = std::move(opened), done = std::move(done)]() mutable {
                done(std::move(opened));
              });
        });
  }

  // `done(open())` on the main queue, unless another open was asked since
  // or this is gone.
  template <class Open, class Done>
  void open(Open open, Done done) {
    using Opened = std::invoke_result_t<Open&>;
    auto token = std::make_shared<char>();
    current_ = token;
    std::weak_ptr<char> weak = token;
    inBackground(
        [weak, open = std::move(open)]() mutable { return weak.expired() ? Opened{} : open(); },
        [weak, done = std::move(done)](Opened opened) mutable {
          if (weak.expired()) return;
          done(std::move(opened));
        });
  }

  // open() of QKPDFDocument::documentWithURL for the file at `path`.
  template <class Done>
  void openDocumentAtPath(std::string path, Done done) {
    open(
        [path = std::move(path)] {
          return QKPDFDocument::documentWithURL(platform::NSURL::fileURLWithPath(path));
        },
        std::move(done));
  }

 private:
  std::shared_ptr<char> current_;
};
