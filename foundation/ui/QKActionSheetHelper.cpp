/*
 * Shows an action sheet from one of five places and hands the index of the dismissing button to a
 * callback. Each function first stores the callback on the sheet and makes the sheet its own
 * delegate, then shows it. One hook, shared by all sheets, later finds the callback again by its
 * key.
 */
#include "foundation/ui/QKActionSheetHelper.h"

#include "platform/runtime/AssociatedObjects.h"

using platform::UIActionSheet;

namespace {

// Only the address matters, as the key of the stored completion. The value is never read.
const char kCompletionKey = 0;

// What a sheet does as its own delegate: hands the index to its completion.
void didDismiss(const std::shared_ptr<UIActionSheet>& sheet, long buttonIndex) {
  // The type read here must be the one stored in configCompletion.
  auto completion =
      platform::getAssociatedObject(*sheet, &kCompletionKey).as<QKActionSheetCompletion>();
  if (completion) completion(buttonIndex);
}

void configCompletion(const std::shared_ptr<UIActionSheet>& sheet,
                      QKActionSheetCompletion completion) {
  // Leaves before touching the delegate, so a delegate set by the caller stays in force.
  if (!completion) return;
  // A static local runs its initializer once, so the hook is set with the first completion and not
  // again.
  static const bool registered = [] {
    UIActionSheet::setSelfDelegateDidDismissHook(didDismiss);
    return true;
  }();
  (void)registered;
  sheet->setDelegate(sheet);
  // The sheet owns the completion, so a completion holding a shared_ptr to its own sheet would
  // keep both alive.
  platform::setAssociatedObject(*sheet, &kCompletionKey, std::move(completion));
}

}  // namespace

void showInView(const std::shared_ptr<UIActionSheet>& sheet,
                const std::shared_ptr<platform::UIView>& view,
                QKActionSheetCompletion completion) {
  if (!sheet) return;
  configCompletion(sheet, std::move(completion));
  sheet->showInView(view);
}

void showFromToolbar(const std::shared_ptr<UIActionSheet>& sheet,
                     const std::shared_ptr<platform::UIToolbar>& toolbar,
                     QKActionSheetCompletion completion) {
  if (!sheet) return;
  configCompletion(sheet, std::move(completion));
  sheet->showFromToolbar(toolbar);
}

void showFromTabBar(const std::shared_ptr<UIActionSheet>& sheet,
                    const std::shared_ptr<platform::UITabBar>& tabBar,
                    QKActionSheetCompletion completion) {
  if (!sheet) return;
  configCompletion(sheet, std::move(completion));
  sheet->showFromTabBar(tabBar);
}

void showFromRect(const std::shared_ptr<UIActionSheet>& sheet,
                  const platform::CGRect& rect,
                  const std::shared_ptr<platform::UIView>& view,
                  bool animated,
                  QKActionSheetCompletion completion) {
  if (!sheet) return;
  configCompletion(sheet, std::move(completion));
  sheet->showFromRect(rect, view, animated);
}

void showFromBarButtonItem(const std::shared_ptr<UIActionSheet>& sheet,
                           const std::shared_ptr<platform::UIBarButtonItem>& item,
                           bool animated,
                           QKActionSheetCompletion completion) {
  if (!sheet) return;
  configCompletion(sheet, std::move(completion));
  sheet->showFromBarButtonItem(item, animated);
}
