#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKDongTaiModel;
class QKFileListModel;
class QKSession;
namespace platform {
class NSURL;
class UIImageView;
}  // namespace platform

// The picture of a file or folder in lists, previews and share cards: the
// name of one of the app's icon images, by the entry's type.
//
// The icon words come from the main bundle's "FileIconResource.plist", a
// dictionary from lower-case extensions, "3d" and folder kinds
// ("folder_team", "folder_cloud_share", "folder_group", "folder_cloud",
// "folder_share", "folder_normal") to words. It is read once per main bundle
// and only read afterwards. Any thread. The operations are the class's; the
// one helper behind them holds what a higher layer answers.
class QKFileIconHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKFileIconHelper)

 public:
  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKFileIconHelper& sharedHelper();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKFileIconHelper> installShared(std::shared_ptr<QKFileIconHelper> made);

  // Answered by the configured edition; "" where the edition has no icons
  // of its own.
  static std::string localFileIconNameWithFileModel(
      const std::shared_ptr<const QKFileListModel>& model);
  // A folder: "qk_folder_" and the word of its kind by dir_type (1 team,
  // 2 cloud share, 3 group, 4 cloud, 6 share, any other or none normal),
  // nothing after the prefix when the resource lacks the kind. A file:
  // "qk_file_" and the word of its name's extension in lower case, or of
  // "3d" for a numbered part of a 3D model ("gear.prt.3"); "other" when the
  // resource lacks it. "" for no record.
  static std::string localFileIconNameWithFileModelVersionPrivate(
      const std::shared_ptr<const QKFileListModel>& model);

  // A folder: "qk_folder_" and the word of its kind by folder_dc_type,
  // team (team_id 1) and shared, "" after the prefix for an unknown kind or
  // a word the resource lacks. A file: "qk_file_" and the word of "3d",
  // "delivery" (a web address as path) or its lower-case extension;
  // "other" when the resource lacks it.
  static std::string localFileIconNameWithFileModelVersionPublic(
      const std::shared_ptr<const QKFileListModel>& model);
  // The public cloud's folder words by data centre (rows 0, 1, 2 and 3, 4,
  // any other) and by team (team_id 1), shared or neither (columns).
  using PublicFolderTable = std::array<std::array<const char*, 3>, 5>;
  static std::string publicFolderWord(const QKFileListModel& model, const PublicFolderTable& table);
  // A file's icon by its name alone.
  static std::string localFileIconNameWithFileName(const std::string& fileName);
  // A folder's icon by a folder type number (the private dir_type kinds).
  static std::string localFileIconNameWithFolderType(uint64_t folderType);
  // The icon resource; an empty object when the bundle has none.
  static std::shared_ptr<const Json> fileIconDictionary();

  // The address of the server's thumbnail of the record at a size in
  // points: "/v2/preview_router" with the file's identifiers; the private
  // deployment adds the size, the session's "S" and "preview_agent" thumb
  // and leaves out an empty hash. None without a server address. Such an
  // address carries the session given (the private deployment's host and
  // "S"): it is never logged.
  static std::shared_ptr<platform::NSURL> thumbIconURLWithFileModel(
      const QKSession& session,
      const std::shared_ptr<const QKFileListModel>& model,
      double width,
      double height);
  static std::shared_ptr<platform::NSURL> thumbIconURLWithFileModelVersionPublic(
      const QKSession& session,
      const std::shared_ptr<const QKFileListModel>& model,
      double width,
      double height);
  static std::shared_ptr<platform::NSURL> thumbIconURLWithFileModelVersionPrivate(
      const QKSession& session,
      const std::shared_ptr<const QKFileListModel>& model,
      double width,
      double height);
  // The address the image cache keeps a thumbnail under: the address
  // without its "S", so that a new session finds what an older one stored.
  static std::string thumbnailCacheKey(const platform::NSURL& url);

  // Main thread. An image: its thumbnail (the public cloud: its local copy
  // when there is one the viewer shows offline) over the placeholder
  // "qk_file_image_placeholder"; anything else: its icon image.
  static void setFileIconForImageView(const QKSession& session,
                                      const std::shared_ptr<platform::UIImageView>& imageView,
                                      const std::shared_ptr<QKFileListModel>& model,
                                      double width,
                                      double height);

  // The same for entries of the activity feed. The administration's
  // notices show "operand_manager", the exchange notices "exchange_manager"
  // and a deleted group "qk_folder_group", whatever file they name; any
  // other entry the icon of the record of its file.
  static std::string localFileIconNameWithDongTai(
      const std::shared_ptr<const QKDongTaiModel>& dongTai);
  static std::shared_ptr<platform::NSURL> thumbIconURLWithDongTai(
      const QKSession& session,
      const std::shared_ptr<const QKDongTaiModel>& dongTai,
      double width,
      double height);
  // Sets the icon image only: the feed shows no thumbnails.
  static void setFileIconForImageView(const std::shared_ptr<platform::UIImageView>& imageView,
                                      const std::shared_ptr<const QKDongTaiModel>& dongTai,
                                      double width,
                                      double height);

  // The thumbnails' server: the public cloud's stored server address, the
  // private deployment's session host (QKSession) with its CSRF text ("S").
  struct ThumbnailServer {
    std::string baseAddress;
    std::optional<std::string> csrf;
  };

  // The preview service and the local copies sit above this layer too:
  // whether a record is an image, whether the viewer shows it offline, and
  // where its local image is (answered on the main queue). Without them a
  // name of an image type counts as an image and no local copy is found.
  class ImageAnswers {
   public:
    virtual ~ImageAnswers() = default;
    virtual bool isImage(const std::shared_ptr<QKFileListModel>& model) = 0;
    virtual bool isImageSupportOffline(const std::shared_ptr<QKFileListModel>& model) = 0;
    virtual void localImagePath(
        const std::shared_ptr<QKFileListModel>& model,
        std::function<void(bool, const std::optional<std::string>&)> completion) = 0;
  };
  // Answers the ones installed before (nullptr: none).
  std::shared_ptr<ImageAnswers> setImageAnswers(std::shared_ptr<ImageAnswers> answers);
  std::shared_ptr<ImageAnswers> imageAnswers();

 private:
  std::mutex imageAnswersMutex_;
  std::shared_ptr<ImageAnswers> imageAnswers_;
};
