#pragma once

#include <memory>
#include <string>

#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"

// The user's receiving rule, read only: the same path as at the source, or
// one fixed folder of a space. The rule is set on the web or desktop.
// Main thread only.
class QKExchangeRulesViewController : public QKBaseLoadingViewController,
                                      public QKExchangeRulesViewControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKExchangeRulesViewController)

 public:
  explicit QKExchangeRulesViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  std::string currentVersion() const override { return "Default"; }

  unsigned long receivePathType() const { return receivePathType_; }
  unsigned long sendNameSpaceType() const { return sendNameSpaceType_; }
  const std::string& customPath() const { return customPath_; }
  // Whether the reply came and the content was built.
  bool isBuilt() const { return built_; }

  const std::shared_ptr<platform::UILabel>& receiveRulesLabel();
  const std::shared_ptr<platform::UILabel>& normalReceiveTitleLabel();
  const std::shared_ptr<platform::UILabel>& normalReceiveDetailLabel();
  const std::shared_ptr<platform::UILabel>& customReceiveTitleLabel();
  const std::shared_ptr<platform::UILabel>& rulesConfigLabel();
  const std::shared_ptr<platform::UILabel>& rulesDescribeLabel();
  // The white blocks: the default rule's two labels, the custom rule's
  // label, the description.
  const std::shared_ptr<platform::UIView>& normalReceiveRulesBackView();
  const std::shared_ptr<platform::UIView>& customReceiveRulesBackView();
  const std::shared_ptr<platform::UIView>& rulesConfigBackView();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

 private:
  void buildContent();

  unsigned long receivePathType_ = 0;
  unsigned long sendNameSpaceType_ = 0;
  std::string customPath_;
  bool built_ = false;
  std::shared_ptr<platform::UILabel> receiveRulesLabel_, normalReceiveTitleLabel_, normalReceiveDetailLabel_,
      customReceiveTitleLabel_, rulesConfigLabel_, rulesDescribeLabel_;
  std::shared_ptr<platform::UIView> normalReceiveRulesBackView_, customReceiveRulesBackView_, rulesConfigBackView_;
};
