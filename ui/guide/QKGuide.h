#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"
#include "ui/guide/QKGuideItem.h"

// Guide tips on any screen: a list is offered once per kind of screen (its
// class name, or the key name given) and per build (or for all builds), and
// its tips are shown one after another, each after the previous one has gone.
using QKGuideItems = std::vector<std::shared_ptr<QKGuideItem>>;

void qg_showGuideItem(platform::UIViewController& controller,
                      const std::shared_ptr<QKGuideItem>& item,
                      const std::optional<std::string>& buildVersion = std::nullopt,
                      const std::optional<std::string>& keyName = std::nullopt);
void qg_showGuideItems(platform::UIViewController& controller, const QKGuideItems& items,
                       const std::optional<std::string>& buildVersion = std::nullopt,
                       const std::optional<std::string>& keyName = std::nullopt);

// The tips still waiting on the screen.
QKGuideItems qk_guideItems(const platform::UIViewController& controller);
