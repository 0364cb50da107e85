#pragma once

#include <memory>
#include <string>

#include "messages/QKGongGaoDetailViewControllerProtocol.h"
#include "platform/foundation/Value.h"
#include "platform/web/UIWebView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

// One announcement as a page: its title, its time and its body. The title
// and the time are shown as text and the body keeps only its allowed
// markup (QKAnnouncementHTML.h); the page has no origin and runs no script.
// Opening it marks the announcement viewed. Main thread only.
class QKGongGaoDetailViewController : public QKBaseBackViewController,
                                      public QKGongGaoDetailViewControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKGongGaoDetailViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  std::shared_ptr<QKGongGaoModel> gonggaoModel() const override { return gonggaoModel_; }
  void setGonggaoModel(std::shared_ptr<QKGongGaoModel> model) override { gonggaoModel_ = std::move(model); }
  const std::shared_ptr<platform::UIWebView>& contentWebView();

  // The page for the announcement; also for none (every part empty).
  static std::string detailHTML(const std::shared_ptr<QKGongGaoModel>& model);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::shared_ptr<QKGongGaoModel> gonggaoModel_;
  std::shared_ptr<platform::UIWebView> contentWebView_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
