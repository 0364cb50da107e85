/*
 * Offers a list of tips once, then shows them one at a time. qg_showGuideItems checks the build
 * and the stored mark, sets the mark, and fills a queue attached to the controller. The queue is
 * also the delegate of the tips it shows, so a dismissal calls showNext, which goes on until no
 * items are left.
 */
#include "ui/guide/QKGuide.h"

#include "platform/runtime/AssociatedObjects.h"
#include "ui/guide/QKGuideTipView.h"
#include "ui/guide/QKGuideUtil.h"

namespace {

// Only its address matters: it identifies the queue among the controller's associated objects.
const char kGuideQueueKey = 0;

// The screen's queue, and the delegate of every tip the screen shows.
class QKGuideQueue : public platform::Object, public QKGuideTipViewDelegate {
  QK_OBJECT(QKGuideQueue)

 public:
  QKGuideItems items;

  void showNext() {
    if (items.empty()) return;
    // Copied before the erase, which would leave a reference dangling. Since it is removed before
    // it is shown, qk_guideItems lists only the tips still to come.
    auto item = items.front();
    items.erase(items.begin());
    auto tip = item->style != 0
                   ? QKGuideTipView::guideTipViewWithAttributedText(item->attributedContent, item->config())
                   : QKGuideTipView::guideTipViewWithText(item->content.value_or(""), item->config());
    tip->setDelegate(std::static_pointer_cast<QKGuideTipViewDelegate>(sharedAs<QKGuideQueue>()));
    if (item->targetItem) {
      tip->showForItem(item->targetItem, nullptr, true);
    } else if (item->targetView) {
      tip->showForTargetView(item->targetView, nullptr, true);
    }
  }

  void didDismissForGuideTipView(QKGuideTipView&) override { showNext(); }
};

// With make false this only looks, so asking for the waiting tips does not attach a queue to the
// screen.
std::shared_ptr<QKGuideQueue> queueOf(const platform::UIViewController& controller, bool make) {
  auto queue = platform::getAssociatedObject(controller, &kGuideQueueKey).get<std::shared_ptr<QKGuideQueue>>();
  if ((!queue || !*queue) && make) {
    auto made = std::make_shared<QKGuideQueue>();
    platform::setAssociatedObject(controller, &kGuideQueueKey, platform::ObjectPtr(made));
    return made;
  }
  return queue ? *queue : nullptr;
}

}  // namespace

void qg_showGuideItem(platform::UIViewController& controller,
                      const std::shared_ptr<QKGuideItem>& item,
                      const std::optional<std::string>& buildVersion,
                      const std::optional<std::string>& keyName) {
  // Stopped here because showNext dereferences each item it takes.
  if (!item) return;
  qg_showGuideItems(controller, {item}, buildVersion, keyName);
}

void qg_showGuideItems(platform::UIViewController& controller, const QKGuideItems& items,
                       const std::optional<std::string>& buildVersion,
                       const std::optional<std::string>& keyName) {
  if (items.empty()) return;
  // Returns before the mark is stored, so a list meant for another build is not used up by this
  // one.
  if (buildVersion && *buildVersion != QKGuideUtil::currentBuildVersion()) return;
  const std::string key =
      QKGuideUtil::keyStringForSaveWithClass(controller.className(), keyName, buildVersion);
  if (QKGuideUtil::valueForKeyString(key)) return;
  // Stored first: a list cut short is not offered again.
  QKGuideUtil::setValueForKeyString(true, key);
  auto queue = queueOf(controller, true);
  // Replaces the tips still waiting from an earlier list instead of adding to them.
  queue->items = items;
  queue->showNext();
}

QKGuideItems qk_guideItems(const platform::UIViewController& controller) {
  auto queue = queueOf(controller, false);
  // A copy, so changing the result does not touch the queue.
  return queue ? queue->items : QKGuideItems{};
}
