#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBadgeConfig.h"

// A small label over the top-right corner of a view: a dot, a number capped
// with "+", or a short text. Colours, font and border are taken from the
// configuration when the badge is made; style, sizes, cap and offset at
// every show. Main thread only.
class QKBadge : public platform::UILabel {
  QK_OBJECT(QKBadge)

 public:
  explicit QKBadge(QKBadgeConfig::Ptr config);
  static std::shared_ptr<QKBadge> badgeWithConfig(QKBadgeConfig::Ptr config);
  static std::shared_ptr<QKBadge> badgeWithConfigUseBlock(
      const std::function<void(QKBadgeConfig&)>& block);

  const QKBadgeConfig::Ptr& config() const { return config_; }
  void setConfig(QKBadgeConfig::Ptr config) { config_ = std::move(config); }

  // The value is a number (its integer for the number style) or a text;
  // nil counts as 0 or "new". A missing view does nothing.
  void showForView(const std::shared_ptr<platform::UIView>& view, const platform::Value& value);
  void dismiss();

  // The text the number style shows for the value.
  static std::string numberText(const platform::Value& value, long maxBadgeNumber);

 private:
  void prepare();

  QKBadgeConfig::Ptr config_;
};

// The badge of any view: a configuration made on first request and kept with
// the view, and at most one badge, made on the first show and reused.
QKBadgeConfig::Ptr qk_badgeConfig(const platform::UIView& view);
std::shared_ptr<QKBadge> qk_badgeView(const platform::UIView& view);
void qk_setBadgeView(const platform::UIView& view, std::shared_ptr<QKBadge> badge);
void qk_showBadgeWithValue(const std::shared_ptr<platform::UIView>& view,
                           const platform::Value& value);
void qk_hideBadge(const platform::UIView& view);

// The same on a bar button item, passed to the view the bar shows for it (its
// custom view). An item without one has nothing to badge: the calls do
// nothing and the getters answer none.
QKBadgeConfig::Ptr qk_badgeConfig(const platform::UIBarButtonItem& item);
std::shared_ptr<QKBadge> qk_badgeView(const platform::UIBarButtonItem& item);
void qk_setBadgeView(const platform::UIBarButtonItem& item, std::shared_ptr<QKBadge> badge);
void qk_showBadgeWithValue(const platform::UIBarButtonItem& item, const platform::Value& value);
void qk_hideBadge(const platform::UIBarButtonItem& item);
