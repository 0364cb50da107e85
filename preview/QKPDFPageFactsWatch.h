#pragma once

#include <functional>
#include <memory>

class QKPDFPage;

// Tells a viewer, on the main queue, when the page it shows, made before
// its facts were read, has them (CGPDFDocumentPagesReadNotification), so
// that it lays the page out at its own size and draws it. One page at a
// time; a page that has its facts already is not watched.
class QKPDFPageFactsWatch {
 public:
  explicit QKPDFPageFactsWatch(std::function<void()> read);
  ~QKPDFPageFactsWatch();
  QKPDFPageFactsWatch(const QKPDFPageFactsWatch&) = delete;
  QKPDFPageFactsWatch& operator=(const QKPDFPageFactsWatch&) = delete;

  // Stops watching any earlier page; true while it waits for this one's
  // facts, false when the page has them already (or none to wait for).
  bool watch(const std::shared_ptr<QKPDFPage>& page);

 private:
  void stop();

  // Shared with the observer's block, which may outlive a post in flight.
  struct State {
    std::function<void()> read;
    std::weak_ptr<QKPDFPage> page;
  };
  std::shared_ptr<State> state_;
};
