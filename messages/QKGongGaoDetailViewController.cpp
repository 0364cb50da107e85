/*
 * Builds one HTML page from an announcement, shows it in a web view and reports the announcement
 * as viewed. The model has to be set, by parameters or by the setter, before the view loads,
 * because the page is built once at that point. Without a model an empty page appears and nothing
 * is reported.
 */
#include "messages/QKGongGaoDetailViewController.h"

#include "foundation/values/QKLocalizedString.h"
#include "messages/QKAnnouncementHTML.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKGongGaoDetailViewController, QKBaseBackViewController, QKGongGaoDetailViewControllerProtocol)
    .method("initWithParams:", &QKGongGaoDetailViewController::initWithParams);

// A missing key or a value of another type leaves the model already held in place.
void QKGongGaoDetailViewController::initWithParams(const platform::Dictionary& params) {
  auto found = params.find("gonggaoModel");
  if (found == params.end()) return;
  if (auto model = std::dynamic_pointer_cast<QKGongGaoModel>(found->second.object())) gonggaoModel_ = model;
}

// Made on first use. The layout step below tests the field instead of calling this, so it never
// creates the view.
const std::shared_ptr<platform::UIWebView>& QKGongGaoDetailViewController::contentWebView() {
  if (!contentWebView_) contentWebView_ = std::make_shared<platform::UIWebView>();
  return contentWebView_;
}

// Title and time are escaped, so a title <b> shows as those three characters, while the body goes
// through the markup filter. Text added to the page later needs one of the two as well.
std::string QKGongGaoDetailViewController::detailHTML(const std::shared_ptr<QKGongGaoModel>& model) {
  const std::string title = model ? qk_announcementEscapedText(model->titleText()) : "";
  const std::string time = model ? qk_announcementEscapedText(model->ctime()) : "";
  const std::string body = model ? qk_announcementSafeBody(model->bodyText()) : "";
  // No script runs in the page, whatever the body still held.
  return "<!DOCTYPE html><html><head><meta name='referrer' content='always'><meta charset='utf-8'>"
         "<meta http-equiv='Content-Security-Policy' content=\"script-src 'none'; object-src 'none'; "
         "frame-src 'none'\">"
         "<meta name='viewport' content='width=device-width,minimum-scale=1.0,maximum-scale=1.0,"
         "user-scalable=no'></head><body style='margin: 10px;font-family: PingFangSC-Regular, "
         "sans-serif;'><p style='font-size:18;word-break:break-all;'>" +
         title + "</p><p style='font-size:14.5;color:#8e8e8e;word-break:break-all;'>" + time +
         "</p><p style='font-size:18;word-break:break-all;'></p>" + body + "</body></html>";
}

void QKGongGaoDetailViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(QKUnity::getLocalizedString(std::string("Notice")));
  view()->addSubview(contentWebView());
  contentWebView()->setFrame(view()->bounds());
  contentWebView()->loadHTMLString(detailHTML(gonggaoModel_), nullptr);
  if (!gonggaoModel_) return;
  auto self = sharedAs<QKGongGaoDetailViewController>();
  userFacade()->gongGaoViewed(
      gonggaoModel_->idText(),
      [self](const std::shared_ptr<HttpResponse>& response) {
        // The flag changes only after the server has accepted the report; a failed one leaves it
        // as it was.
        if (response && !response->errorInfo && self->gonggaoModel_) self->gonggaoModel_->isviewed = true;
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void QKGongGaoDetailViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  if (contentWebView_) contentWebView_->setFrame(view()->bounds());
}
