/*
 * Waits for one page's facts and then calls back once, by observing its document's notification.
 * The observer is registered under the address of the shared state, which the block holds weakly,
 * so destroying the watch ends the wait.
 */
#include "preview/QKPDFPageFactsWatch.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGPDFDocument.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"

QKPDFPageFactsWatch::QKPDFPageFactsWatch(std::function<void()> read)
    : state_(std::make_shared<State>(State{std::move(read), {}})) {}

QKPDFPageFactsWatch::~QKPDFPageFactsWatch() {
  stop();
}

void QKPDFPageFactsWatch::stop() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(state_.get());
  state_->page.reset();
}

bool QKPDFPageFactsWatch::watch(const std::shared_ptr<QKPDFPage>& page) {
  stop();
  auto document = page ? page->document() : nullptr;
  if (!document || !document->documentRef() || page->hasFacts()) return false;
  state_->page = page;
  std::weak_ptr<State> weak = state_;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      state_.get(), platform::CGPDFDocumentPagesReadNotification,
      [weak](const platform::NSNotification&) {
        auto state = weak.lock();
        if (!state) return;
        auto watched = state->page.lock();
        if (!watched || !watched->hasFacts()) return;
        // Unregistered and cleared before the callback, because read() may call watch() again and
        // clearing up afterwards would undo that new wait.
        platform::NSNotificationCenter::defaultCenter().removeObserver(state.get());
        state->page.reset();
        state->read();
      },
      document->documentRef());
  return true;
}
