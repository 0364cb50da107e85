/*
 * Turns a list of privilege roles into one HTML page that explains what each role allows, and
 * shows it in a web view. The setters store the roles and the folder flag; viewDidLoad then has
 * pageHTML build one model per role and append their markup. The text of a role comes from the
 * virtual _getIntroString, where the two edition subclasses translate the allowed mask into
 * localised phrases. The page is built once, in viewDidLoad, so both setters have to be called
 * before the view loads.
 */
#include "details/grants/QKAuthoriseIntroViewController.h"

#include "foundation/values/QKHTMLText.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKAuthoriseIntroModel, platform::Object);
QK_CLASS(QKAuthoriseIntroViewController,
         QKBaseBackViewController,
         QKAuthoriseIntroViewControllerProtocol)
    .method("initWithParams:", &QKAuthoriseIntroViewController::initWithParams);
QK_CLASS(QKAuthoriseIntroViewControllerVersionPublic, QKAuthoriseIntroViewController);
QK_CLASS(QKAuthoriseIntroViewControllerVersionPrivate, QKAuthoriseIntroViewController);

namespace authorise_intro {
namespace {

namespace O = QKAuthoriseOption;

// The key is read only when shown is true, so a caller lists its candidates in display order and
// lets the conditions pick.
struct Line {
  bool shown;
  const char* key;
};

// The localised texts of the lines shown, joined by the ideographic comma.
std::string joined(std::initializer_list<Line> lines) {
  std::string text;
  for (const Line& line : lines) {
    if (!line.shown) continue;
    // Testing the text instead of a position keeps the comma from leading when the first
    // candidates are not shown.
    if (!text.empty()) text += "\u3001";
    text += QKUnity::getLocalizedString(std::string(line.key));
  }
  return text;
}

// Every one of the bits must be present: has(8, 24) is false because 8 & 24 is 8, while has(25,
// 24) is true.
bool has(int64_t mask, int64_t bits) {
  return (mask & bits) == bits;
}

}  // namespace
}  // namespace authorise_intro

using namespace authorise_intro;

std::string QKAuthoriseIntroModel::htmlString() const {
  // A section ends in its own one-pixel divider, so pageHTML can append sections without a
  // separator.
  return "<p style=\"padding: 0px 10px 0px 10px;color: #353535;font-size: large;margin: 10px 0px "
         "10px 0px;\">" +
         qk_escapedHTMLText(title) +
         "</p><p style=\"padding: 0px 10px 0px 10px;color: #919191;font-size: medium;margin: 10px "
         "0px 10px 0px;\">" +
         qk_escapedHTMLText(intro) +
         "</p><div style=\"width: 100%;height: 1px;background-color: #E7E7E7;\"></div>";
}

const std::shared_ptr<QKWebView>& QKAuthoriseIntroViewController::webView() {
  // Created on first use, since viewDidLoad and the layout pass both ask for it and must get the
  // same instance.
  if (!webView_) webView_ = QKWebView::initWithFrame(platform::CGRect{});
  return webView_;
}

std::vector<std::shared_ptr<QKAuthoriseIntroModel>>
QKAuthoriseIntroViewController::_authoriseIntroModelsWithPrivileges(const Roles& roles) const {
  std::vector<std::shared_ptr<QKAuthoriseIntroModel>> models;
  for (const auto& role : roles) {
    // A null role gets no section instead of an empty one.
    if (!role) continue;
    auto model = std::make_shared<QKAuthoriseIntroModel>();
    model->title = role->localizedName();
    model->intro = _getIntroString(role->allowedOptions);
    models.push_back(model);
  }
  return models;
}

std::string QKAuthoriseIntroViewController::pageHTML() const {
  std::string body;
  for (const auto& model : _authoriseIntroModelsWithPrivileges(listPrivileges_)) {
    body += model->htmlString();
  }
  return "<!DOCTYPE html><html><head><meta name=\"referrer\" content=\"always\"><meta "
         "charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,minimum-scale=1.0,maximum-scale=1.0,user-scalable=no\"></"
         "head><body style=\"margin: 0px;\">" +
         body + "</body></html>";
}

void QKAuthoriseIntroViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(QKUnity::getLocalizedString(std::string("auth intro")));
  view()->addSubview(webView());
  webView()->setFrame(view()->bounds());
  // The markup carries its styles inline and refers to no other resource, so no base address is
  // passed.
  webView()->loadHTMLString(pageHTML(), nullptr);
}

void QKAuthoriseIntroViewController::viewDidLayoutSubviews() {
  webView()->setFrame(view()->bounds());
}

std::string QKAuthoriseIntroViewControllerVersionPublic::_getIntroString(int64_t mask) const {
  // Bits 8 and 16 have a line each here, whereas the private edition has one line that needs both.
  // Mask 1025 gives the Preview and privilege_list lines. The last line needs a mask of exactly 0,
  // so it never joins another.
  return joined({{has(mask, O::kPreview), "Preview"},
                 {has(mask, O::kComments), "Comments"},
                 {has(mask, O::kList), "privilege_list"},
                 {has(mask, O::kUpload), "Upload"},
                 {has(mask, O::kDownload), "download"},
                 {has(mask, O::kCreate), "New directory/file"},
                 {has(mask, 8), "Create an upload file"},
                 {has(mask, 16), "Create the download file"},
                 {has(mask, O::kCopy), "copy"},
                 {has(mask, O::kDelete), "delete"},
                 {has(mask, O::kRename), "Rename"},
                 {has(mask, O::kMove), "mobile"},
                 {mask == 0, "forbidden"}});
}

std::string QKAuthoriseIntroViewControllerVersionPrivate::_getIntroString(int64_t mask) const {
  const bool folder = targetFileModelIsDir_;
  // Upload reads as an upload for a folder and as an update for a file. Create, delete, rename and
  // move have lines for folders only, so mask 64 on a file gives an empty text: the delete line is
  // held back and the mask is not 0.
  return joined({{has(mask, O::kPreview), "private preview intro"},
                 {has(mask, O::kComments), "private comment intro"},
                 {has(mask, O::kList), "private list intro"},
                 {has(mask, O::kUpload) && folder, "private upload intro"},
                 {has(mask, O::kUpload) && !folder, "private update intro"},
                 {has(mask, O::kDownload), "private download intro"},
                 {has(mask, O::kCreate) && folder, "private create intro"},
                 {has(mask, O::kLinks), "private link intro"},
                 {has(mask, O::kCopy), "private copy intro"},
                 {has(mask, O::kDelete) && folder, "private delete intro"},
                 {has(mask, O::kRename) && folder, "private rename intro"},
                 {has(mask, O::kMove) && folder, "private move intro"},
                 {mask == 0, "private forbidden intro"}});
}
