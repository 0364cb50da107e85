/*
 * Asks the server for the user's receiving rules when the view loads, keeps the first rule of the
 * reply and shows it as either the default or the custom block. Nothing is added to the view until
 * a good reply arrives: buildContent then fills it, sets built_ and asks for a layout. The layout
 * pass returns early before that, and afterwards stacks heading, rule block and description from
 * top to bottom by their measured heights. Labels and blocks are made on first use and kept, so
 * the accessors can be called in any order.
 */
#include "approvals/exchange/QKExchangeRulesViewController.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKExchangeRulesViewController, QKBaseLoadingViewController, QKExchangeRulesViewControllerProtocol);

using platform::CGFloat;

namespace {

std::string rulesText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Wraps over as many lines as the text needs, since zero lines means no limit; rulesPlace relies
// on this when it measures the height.
std::shared_ptr<platform::UILabel> rulesLabel(double size, uint32_t rgb, const std::string& text) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(qk_colorWithRGB(rgb));
  label->setNumberOfLines(0);
  label->setText(text);
  return label;
}

std::shared_ptr<platform::UIView> rulesBlock() {
  auto block = std::make_shared<platform::UIView>();
  block->setBackgroundColor(platform::UIColor::whiteColor());
  return block;
}

// Frames the label at the left margin and the width; answers its bottom.
CGFloat rulesPlace(platform::UILabel& label, CGFloat x, CGFloat y, CGFloat width) {
  // The large height is only a ceiling for measuring, so the width alone decides where the text
  // wraps.
  const CGFloat height = label.sizeThatFits({width, 10000}).height;
  label.setFrame({x, y, width, height});
  return y + height;
}

}  // namespace

// The text stays empty here because it depends on the rule, which buildContent knows only after
// the reply. This heading is held to one line.
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::receiveRulesLabel() {
  if (!receiveRulesLabel_) {
    receiveRulesLabel_ = rulesLabel(12, 0x637282, "");
    receiveRulesLabel_->setNumberOfLines(1);
  }
  return receiveRulesLabel_;
}
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::normalReceiveTitleLabel() {
  if (!normalReceiveTitleLabel_) normalReceiveTitleLabel_ = rulesLabel(16, 0x000000, rulesText("Same path"));
  return normalReceiveTitleLabel_;
}
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::normalReceiveDetailLabel() {
  if (!normalReceiveDetailLabel_) {
    normalReceiveDetailLabel_ =
        rulesLabel(12, 0x637282, rulesText("The same directory as the source path will be created in My Files"));
  }
  return normalReceiveDetailLabel_;
}
// Made empty for the same reason: the space word and path are set in buildContent.
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::customReceiveTitleLabel() {
  if (!customReceiveTitleLabel_) customReceiveTitleLabel_ = rulesLabel(16, 0x000000, "");
  return customReceiveTitleLabel_;
}
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::rulesConfigLabel() {
  if (!rulesConfigLabel_) rulesConfigLabel_ = rulesLabel(12, 0x637282, rulesText("Rule settings"));
  return rulesConfigLabel_;
}
const std::shared_ptr<platform::UILabel>& QKExchangeRulesViewController::rulesDescribeLabel() {
  if (!rulesDescribeLabel_) {
    rulesDescribeLabel_ = rulesLabel(16, 0x000000,
                                     rulesText("The mobile terminal does not currently support receiving rule "
                                               "configuration, please operate through the web/desktop"));
  }
  return rulesDescribeLabel_;
}

// The labels are added only when the block is first made, so later calls, such as those from each
// layout pass, add nothing twice.
const std::shared_ptr<platform::UIView>& QKExchangeRulesViewController::normalReceiveRulesBackView() {
  if (!normalReceiveRulesBackView_) {
    normalReceiveRulesBackView_ = rulesBlock();
    normalReceiveRulesBackView_->addSubview(normalReceiveTitleLabel());
    normalReceiveRulesBackView_->addSubview(normalReceiveDetailLabel());
  }
  return normalReceiveRulesBackView_;
}

const std::shared_ptr<platform::UIView>& QKExchangeRulesViewController::customReceiveRulesBackView() {
  if (!customReceiveRulesBackView_) {
    customReceiveRulesBackView_ = rulesBlock();
    customReceiveRulesBackView_->addSubview(customReceiveTitleLabel());
  }
  return customReceiveRulesBackView_;
}

const std::shared_ptr<platform::UIView>& QKExchangeRulesViewController::rulesConfigBackView() {
  if (!rulesConfigBackView_) {
    rulesConfigBackView_ = rulesBlock();
    rulesConfigBackView_->addSubview(rulesDescribeLabel());
  }
  return rulesConfigBackView_;
}

void QKExchangeRulesViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  QKHUDHelper::showHUDLoadingInView(view());
  // Held weakly, so a pending request does not keep a closed screen alive; the reply is then
  // dropped.
  std::weak_ptr<QKExchangeRulesViewController> weak = sharedAs<QKExchangeRulesViewController>();
  userFacade()->exchangeRuleReceivesList(
      userLoginRecord().userId, [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // On a failure the fields keep their defaults and nothing is built. A message is shown
        // only if there is a response to take it from.
        if (!response || response->errorInfo) {
          if (response) QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          return;
        }
        const Json body = response->responseObject ? *response->responseObject : Json::object();
        const Json* data = qk_dictionaryValueForKey(body, "data");
        const Json* list = data ? qk_arrayValueForKey(*data, "list") : nullptr;
        // Only the first rule counts. With no list, an empty one or a first entry that is no
        // object, receivePathType_ stays 0 and the default rule is shown.
        if (list && !list->empty() && (*list)[0].is_object()) {
          const Json& rule = (*list)[0];
          self->customPath_ = qk_stringValueForKey(rule, "path");
          self->receivePathType_ = static_cast<unsigned long>(qk_integerValueForKey(rule, "receivePathType"));
          self->sendNameSpaceType_ = static_cast<unsigned long>(qk_integerValueForKey(rule, "sendNameSpace"));
        }
        // Runs for a reply without a rule as well, so the user sees the default rule and not an
        // empty page.
        self->buildContent();
      });
}

void QKExchangeRulesViewController::buildContent() {
  view()->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  setTitle(rulesText("Receiving rules"));
  view()->addSubview(receiveRulesLabel());
  if (receivePathType_ == 0) {
    receiveRulesLabel()->setText(rulesText("Default receiving rule"));
    view()->addSubview(normalReceiveRulesBackView());
  } else {
    receiveRulesLabel()->setText(rulesText("Custom receiving rule"));
    // Any namespace but 0 is the personal space. Namespace 3 with path "/Inbox" gives the
    // localized "self" followed by "/Inbox".
    customReceiveTitleLabel()->setText(rulesText(sendNameSpaceType_ != 0 ? "self" : "ent") + customPath_);
    view()->addSubview(customReceiveRulesBackView());
  }
  view()->addSubview(rulesConfigLabel());
  view()->addSubview(rulesConfigBackView());
  // Set before the layout is requested, because viewWillLayoutSubviews does nothing while it is
  // false.
  built_ = true;
  view()->setNeedsLayout();
}

void QKExchangeRulesViewController::viewWillLayoutSubviews() {
  QKBaseLoadingViewController::viewWillLayoutSubviews();
  if (!built_) return;
  const CGFloat width = view()->bounds().width();
  // Leaves 15 on both sides: a width of 375 gives 345. The floor of 0 keeps a view that has no
  // size yet from giving a negative width.
  const CGFloat inner = std::max<CGFloat>(0, width - 30);
  CGFloat y = rulesPlace(*receiveRulesLabel(), 15, 15, inner) + 10;
  const bool normal = receivePathType_ == 0;
  const auto& block = normal ? normalReceiveRulesBackView() : customReceiveRulesBackView();
  CGFloat bottom = 0;
  // Labels inside a block are placed in the block's own coordinates, so bottom becomes the block's
  // height. With a title 20 high and a detail 15 high, the title ends at 35, the detail runs from
  // 37 to 52, and the block is 64 high.
  if (normal) {
    bottom = rulesPlace(*normalReceiveTitleLabel(), 15, 15, inner);
    bottom = rulesPlace(*normalReceiveDetailLabel(), 15, bottom + 2, inner) + 12;
  } else {
    bottom = rulesPlace(*customReceiveTitleLabel(), 15, 14, inner) + 14;
  }
  // The block's height is known only after its labels are placed, so its frame comes last; y then
  // moves past it for the next heading.
  block->setFrame({0, y, width, bottom});
  y += bottom + 15;
  y = rulesPlace(*rulesConfigLabel(), 15, y, inner) + 10;
  const CGFloat describe = rulesPlace(*rulesDescribeLabel(), 15, 15, inner) + 15;
  rulesConfigBackView()->setFrame({0, y, width, describe});
}
