#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/web/WKWebView.h"

// Serves the editor page's own address ("vanhalnote-resource://page/"):
// the page's files by their names from its folder among the resources,
// and the note's pictures by the absolute local paths the page shows them
// at, only inside the note's image folder or as the screen handed them
// over. Anything else is refused: "..", ".", NUL, a bad escape, another
// host, a file outside those places (after links are followed). Main
// thread only.
class QKNoteResourceHandler : public platform::WKURLSchemeHandler {
 public:
  static constexpr const char* kScheme = "vanhalnote-resource";
  static constexpr const char* kPageHost = "page";

  // The folder of the editor page among the resources (none: no page
  // file is served). `imagesFolder` says, when asked, where the note's
  // images live (none while the note has no folder).
  QKNoteResourceHandler(std::optional<std::string> pageFolder,
                        std::function<std::optional<std::string>()> imagesFolder);
  // The folder the editor page lives in among the resources.
  static std::optional<std::string> editorPageFolder();

  // A picture the screen shows in the page (a preview download).
  void allowImageFile(const std::string& path);
  // The file the address names for this page; none when it may not read it.
  std::optional<std::string> filePathForURL(const platform::NSURL& url) const;
  std::optional<platform::WKURLSchemeResponse> webViewStartURLSchemeTask(platform::WKWebView& view,
                                                                        const platform::NSURL& url) override;

 private:
  std::optional<std::string> pageFolder_;
  std::function<std::optional<std::string>()> imagesFolder_;
  std::set<std::string> allowedFiles_;
};
