#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class QKFileListModel;

// The app's named analytics events: each call records one event of the
// analytics library with a fixed category and action, an empty label, the
// value 1 and its pairs in order. Only the public cloud's code calls it;
// the private deployment never starts the library. Main thread.
class QKOstrelTools : public platform::Object {
  QK_OBJECT(QKOstrelTools)

 public:
  static constexpr const char* kLoginLogout = "iPh_login_logout";
  static constexpr const char* kTransmission = "iPh_transmission";
  static constexpr const char* kFileManagement = "iPh_file_management";
  // The pair texts the collection service gets as they are.
  static constexpr const char* kStartedByTap = "点击启动";
  static constexpr const char* kOpenedByOtherApp = "第三方打开";
  static constexpr const char* kProgramClosed = "关闭程序";
  static constexpr const char* kLogoutButton = "点击“退出登录”按钮";
  static constexpr const char* kPhoto = "照片";
  static constexpr const char* kVideo = "视频";

  static void startup(const std::string& type);
  static void login_click(const std::string& type);
  static void logout_click(const std::string& type);
  static void upload_click(const std::string& type);
  static void upload_click_complete(std::string type, int64_t amount);
  static void download_click_more();
  static void download_click_select();
  static void download_click_preview();
  // The downloaded records: their kinds, their number and, for one, its
  // size text. None records nothing; a missing record counts as a file.
  static void download_click_complete(const std::vector<std::shared_ptr<QKFileListModel>>& fileModels);
  // "type", "average_speed" and "size" of the dictionary; a missing one is
  // sent as empty text.
  static void tran_task_complete(const Json& dictionary);
  static void link_share_click_list();
  static void link_share_click_preview();
  static void link_share_type_click(const std::string& type);
  static void link_share_file(bool isFolder);
  static void link_share_setting_type(const std::optional<std::string>& validity,
                                      const std::optional<std::string>& password, const std::string& permissions);
  static void link_share_cancel_click_list();
  static void link_share_cancel_click_share();

  // The upload events' type text of a picked item's file type: "照片" for
  // 0, 1 and 4, "视频" for 2 and 3, empty for any other.
  static std::string uploadTypeOfFileType(int64_t fileType);
};
