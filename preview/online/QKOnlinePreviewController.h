#pragma once

#include <memory>
#include <string>

#include "platform/web/WKWebView.h"
#include "platform/web/WebViewProgressView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

// A plain web screen for one entry of an archive on the server: a stream
// address becomes the server's PDF or CAD viewer page where the entry
// calls for it; the page gets the session for its host only, a thin bar
// follows the load and a failed load is told in a toast. Made by the
// archive browser. Main thread only.
class QKOnlinePreviewController : public QKBaseBackViewController,
                                  public platform::WKNavigationDelegate,
                                  public platform::WKUIDelegate,
                                  public virtual QKUserContextClient {
  QK_OBJECT(QKOnlinePreviewController)

 public:
  static constexpr const char* kStreamPreviewType = "stream";

  explicit QKOnlinePreviewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  explicit QKOnlinePreviewController(std::shared_ptr<const QKUserContext> context,
                                     std::string filename,
                                     std::string urlString,
                                     std::string previewType);
  // initWithFileName:urlString:previewType:
  void initWithFileName(std::string filename, std::string urlString, std::string previewType);
  ~QKOnlinePreviewController() override;

  const std::string& filename() const { return filename_; }
  const std::string& previewUrlString() const { return previewUrlString_; }
  const std::string& previewType() const { return previewType_; }
  const std::shared_ptr<platform::WKWebView>& webView() const { return webView_; }
  const std::shared_ptr<platform::WebViewProgressView>& progressView() const { return progressView_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void setupSubviews();
  void setupCookiesForUserContentController(const platform::NSURL& shown);
  // The address the page loads, from the reported one and the entry's type.
  std::string previewAddress() const;
  void loadPreviewUrl();
  bool isCADFile() const;
  bool isImageFile() const;
  bool isVideoFile() const;
  bool isAudioFile() const;
  bool previewViaStream() const { return previewType_ == kStreamPreviewType; }
  void progressViewDidChangeProgress(double progress);

  void webViewDecidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                              std::function<void(platform::WKNavigationActionPolicy)> decide) override;
  void webViewDidStartProvisionalNavigation(platform::WKWebView&) override;
  void webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error& error) override;
  void webViewDidFailNavigation(platform::WKWebView&, const platform::Error& error) override;

 private:
  std::string extension() const;

  std::string filename_;
  std::string previewUrlString_;
  std::string previewType_;
  std::shared_ptr<platform::WKWebView> webView_;
  std::shared_ptr<platform::WebViewProgressView> progressView_;
};
