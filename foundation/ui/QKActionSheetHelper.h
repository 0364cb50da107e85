#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIToolbar.h"

// Action sheets that report the dismissing button's index to one callback.
// With a completion the sheet becomes its own delegate and keeps the
// completion; without one it is shown as it stands. Main thread only.

using QKActionSheetCompletion = std::function<void(long buttonIndex)>;

void showInView(const std::shared_ptr<platform::UIActionSheet>& sheet,
                const std::shared_ptr<platform::UIView>& view,
                QKActionSheetCompletion completion);
void showFromToolbar(const std::shared_ptr<platform::UIActionSheet>& sheet,
                     const std::shared_ptr<platform::UIToolbar>& toolbar,
                     QKActionSheetCompletion completion);
void showFromTabBar(const std::shared_ptr<platform::UIActionSheet>& sheet,
                    const std::shared_ptr<platform::UITabBar>& tabBar,
                    QKActionSheetCompletion completion);
void showFromRect(const std::shared_ptr<platform::UIActionSheet>& sheet,
                  const platform::CGRect& rect,
                  const std::shared_ptr<platform::UIView>& view,
                  bool animated,
                  QKActionSheetCompletion completion);
void showFromBarButtonItem(const std::shared_ptr<platform::UIActionSheet>& sheet,
                           const std::shared_ptr<platform::UIBarButtonItem>& item,
                           bool animated,
                           QKActionSheetCompletion completion);
