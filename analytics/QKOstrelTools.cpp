/*
 * Turns calls from the app into events for the analytics library, with Chinese texts that say what
 * was tapped or finished. Each recording method builds an array of one-key objects and hands it to
 * ostrelEvent, which makes the library call; nothing is kept here between calls. Several methods
 * share one action name and differ only in their type text. uploadTypeOfFileType records nothing
 * and just returns a text.
 */
#include "analytics/QKOstrelTools.h"

#include "analytics/sdk/VantorAnalytics.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKOstrelTools, platform::Object)
    .classMethod("upload_click_complete:amount:", &QKOstrelTools::upload_click_complete);

namespace {

// The one place that calls the library, so a change to the label or the value here reaches every
// event of the class.
void ostrelEvent(const char* category, const char* action, Json pairs) {
  VantorAnalytics::shareInstance().analyticeEventWithCategory(category, action, "", 1, pairs);
}

// one("amount", 3) gives {"amount": 3}. With one object per pair, the order is the array's and
// does not depend on how an object sorts its keys.
Json one(const char* key, Json value) { return Json{{key, std::move(value)}}; }

}  // namespace

void QKOstrelTools::startup(const std::string& type) {
  ostrelEvent(kLoginLogout, "startup", Json::array({one("type", type)}));
}
void QKOstrelTools::login_click(const std::string& type) {
  ostrelEvent(kLoginLogout, "login_click", Json::array({one("type", type)}));
}
void QKOstrelTools::logout_click(const std::string& type) {
  ostrelEvent(kLoginLogout, "logout_click", Json::array({one("type", type)}));
}
void QKOstrelTools::upload_click(const std::string& type) {
  ostrelEvent(kTransmission, "upload_click", Json::array({one("type", type)}));
}
void QKOstrelTools::upload_click_complete(std::string type, int64_t amount) {
  ostrelEvent(kTransmission, "upload_click_complete", Json::array({one("type", type), one("amount", amount)}));
}
// Shares its action with the two methods below; the type text is what tells the three buttons
// apart, so the texts must stay distinct.
void QKOstrelTools::download_click_more() {
  ostrelEvent(kTransmission, "download_click", Json::array({one("type", "点击更多下载按钮")}));
}
void QKOstrelTools::download_click_select() {
  ostrelEvent(kTransmission, "download_click", Json::array({one("type", "点击多选列表下载按钮")}));
}
void QKOstrelTools::download_click_preview() {
  ostrelEvent(kTransmission, "download_click", Json::array({one("type", "点击预览页面下载按钮")}));
}

void QKOstrelTools::download_click_complete(const std::vector<std::shared_ptr<QKFileListModel>>& fileModels) {
  if (fileModels.empty()) return;
  auto isFolder = [](const std::shared_ptr<QKFileListModel>& file) { return file && file->isDir; };
  std::string type, size;
  if (fileModels.size() == 1) {
    type = isFolder(fileModels[0]) ? "文件夹" : "文件";
    // A null record was given the file text above but has no size to read, so size stays empty for
    // it.
    if (fileModels[0]) size = fileModels[0]->fileSize.value_or("");
  } else {
    bool folders = false, files = false;
    // The conditional picks the flag to set, so each record sets exactly one: two files and a
    // folder leave both true, which gives "混合" below.
    for (const auto& file : fileModels) (isFolder(file) ? folders : files) = true;
    type = folders && files ? "混合" : folders ? "文件夹" : "文件";
  }
  // For several records the size goes out empty, not as a sum.
  ostrelEvent(kTransmission, "download_click_complete",
              Json::array({one("type", type), one("amount", static_cast<int64_t>(fileModels.size())),
                           one("size", size)}));
}

void QKOstrelTools::tran_task_complete(const Json& dictionary) {
  // The value is passed on with its own JSON type: a size of 10 stays a number. An explicit null
  // counts as missing, and a dictionary that is no object gives three empty texts.
  auto value = [&](const char* key) -> Json {
    if (!dictionary.is_object()) return "";
    auto found = dictionary.find(key);
    return found == dictionary.end() || found->is_null() ? Json("") : *found;
  };
  ostrelEvent(kTransmission, "tran_task_complete",
              Json::array({one("type", value("type")), one("average_speed", value("average_speed")),
                           one("size", value("size"))}));
}

void QKOstrelTools::link_share_click_list() {
  ostrelEvent(kFileManagement, "link_share_click", Json::array({one("type", "点击列表分享按钮")}));
}
void QKOstrelTools::link_share_click_preview() {
  ostrelEvent(kFileManagement, "link_share_click", Json::array({one("type", "点击预览页面分享按钮")}));
}
void QKOstrelTools::link_share_type_click(const std::string& type) {
  ostrelEvent(kFileManagement, "link_share_type_click", Json::array({one("type", type)}));
}
void QKOstrelTools::link_share_file(bool isFolder) {
  ostrelEvent(kFileManagement, "link_share_file", Json::array({one("file_type", isFolder ? "文件夹" : "文件")}));
}

void QKOstrelTools::link_share_setting_type(const std::optional<std::string>& validity,
                                            const std::optional<std::string>& password,
                                            const std::string& permissions) {
  // The order of the checks fixes the order of the words, whatever the order of the letters: "rw"
  // and "wr" both give "上传下载". Other letters add nothing, so "x" leaves the text empty.
  std::string kinds;
  if (permissions.find('w') != std::string::npos) kinds += "上传";
  if (permissions.find('r') != std::string::npos) kinds += "下载";
  if (permissions.find('p') != std::string::npos) kinds += "预览";
  ostrelEvent(kFileManagement, "link_share_setting_type",
              Json::array({one("isSet_validity", QKUtil::IsEmpty(validity) ? "默认永久" : "设置有效期"),
                           one("isSet_password", QKUtil::IsEmpty(password) ? "不设置密码" : "设置密码"),
                           one("permission_types", kinds)}));
}

void QKOstrelTools::link_share_cancel_click_list() {
  ostrelEvent(kFileManagement, "link_share_cancel_click", Json::array({one("type", "文件列表点击取消外链")}));
}
void QKOstrelTools::link_share_cancel_click_share() {
  ostrelEvent(kFileManagement, "link_share_cancel_click", Json::array({one("type", "分享页面点击取消外链")}));
}

std::string QKOstrelTools::uploadTypeOfFileType(int64_t fileType) {
  if (fileType == 0 || fileType == 1 || fileType == 4) return kPhoto;
  if (fileType == 2 || fileType == 3) return kVideo;
  return "";
}
