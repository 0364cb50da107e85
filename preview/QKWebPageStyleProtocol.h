#pragma once

// What the preview service sets on the in-app web container before it
// presents it. The container's interface ("QKWebViewControllerProtocol",
// above the previews) extends it, so the service, below it, calls the
// container it looks up by that name typed.
class QKWebPageStyleProtocol {
 public:
  virtual ~QKWebPageStyleProtocol() = default;

  // 0: the bar shown; 1: the bar hidden while the page is shown.
  virtual void setNavBarStyle(long style) = 0;
  // Read once, when the page's view is made: set it first.
  virtual void setShareUserCookies(bool share) = 0;
};
