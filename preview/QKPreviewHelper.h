#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "transport/ErrorInfo.h"

class QKFileListModel;
class QKLoginModel;
class QKNetWork;
class QKPreviewRequest;
class QKPreviewResponse;
class QKSession;
namespace platform {
class NSURL;
class NSURLRequest;
}  // namespace platform

// Preview file types: the one classification of file types of the system.
enum QKPreviewFileType : uint64_t {
  QKPreviewFileTypeFolder = 0,
  QKPreviewFileTypePDF = 1,
  QKPreviewFileTypeOffice = 2,
  QKPreviewFileTypeVideo = 3,
  QKPreviewFileTypeAudio = 4,
  QKPreviewFileTypeNote = 5,
  QKPreviewFileTypeTxt = 6,
  QKPreviewFileTypeImage = 7,
  QKPreviewFileTypePackage = 8,
  QKPreviewFileTypeCAD = 9,
  QKPreviewFileTypeThreeD = 10,
  QKPreviewFileTypeDeliveryURL = 11,
  QKPreviewFileTypeOther = 12,
};

// The file-type tables by extension, their predicates, the valid local
// copy, the pre-check and preview information the preview service
// dispatches on, and the authenticated requests of the online viewers.
// Class methods only; the plain operations answer by the configured
// edition (the private deployment's without one). Main thread, except
// where said.
class QKPreviewHelper : public platform::Object {
  QK_OBJECT(QKPreviewHelper)

 public:
  QKPreviewHelper() = delete;

  using File = std::shared_ptr<QKFileListModel>;
  using Request = std::shared_ptr<QKPreviewRequest>;
  using Response = std::shared_ptr<QKPreviewResponse>;
  using Types = std::vector<std::string>;

  // Type decision ----------------------------------------------------------
  static uint64_t previewFileTypeWithPreviewRequest(const Request& request);
  static uint64_t previewFileTypeWithPreviewRequestVersionPrivate(const Request& request);
  static uint64_t previewFileTypeWithPreviewRequestVersionPublic(const Request& request);

  // Type predicates on a file model (no for no model) -----------------------
  static bool isOneTypeOfImageSupportOnlineWithFileModel(const File& file);
  static bool isOneTypeOfImageSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfHeicImageSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfImageWithFileModel(const File& file);
  static bool isOneTypeOfVantorNoteWithFileModel(const File& file);
  static bool isOneTypeOfCADWithFileModel(const File& file);
  static bool isOneTypeOfVideoSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfVideoSupportOnlineWithFileModel(const File& file);
  static bool isOneTypeOfVideoSupportOnlineWithFileModelVersionPrivate(const File& file);
  static bool isOneTypeOfVideoSupportOnlineWithFileModelVersionPublic(const File& file);
  static bool isOneTypeOfVideoWithFileModel(const File& file);
  static bool isOneTypeOfVideoSupportPreviewWithFileModel(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfVideoSupportPreviewWithFileModelVersionPrivate(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfVideoSupportPreviewWithFileModelVersionPublic(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfAudioSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfAudioSupportOnlineWithFileModel(const File& file);
  static bool isOneTypeOfAudioSupportOnlineWithFileModelVersionPrivate(const File& file);
  static bool isOneTypeOfAudioSupportOnlineWithFileModelVersionPublic(const File& file);
  static bool isOneTypeOfAudioWithFileModel(const File& file);
  static bool isOneTypeOfAudioSupportPreviewWithFileModel(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfAudioSupportPreviewWithFileModelVersionPrivate(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfAudioSupportPreviewWithFileModelVersionPublic(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfMediaWithFileModel(const File& file);
  static bool isOneTypeOfMediaSupportOnlineWithFileModel(const File& file);
  static bool isOneTypeOfMediaSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfMediaSupportPreviewWithFileModel(const File& file, const QKLoginModel& login);
  static bool isOneTypeOfPDFWithFileModel(const File& file);
  static bool isOneTypeOfOfficeWithFileModel(const File& file);
  static bool isOneTypeOfWPSWithFileModel(const File& file);
  static bool isOneTypeOfOtherSupportOfflineWithFileModel(const File& file);
  static bool isOneTypeOfOtherSupportOnlineWithFileModel(const File& file);
  static bool isOneTypeOfOtherSupportOnlineWithFileModelVersionPrivate(const File& file);
  static bool isOneTypeOfOtherSupportOnlineWithFileModelVersionPublic(const File& file);
  static bool isOneTypeOfTxtWithFileModel(const File& file);
  static bool isOneTypeOfvDocsEditWithFileModel(const File& file);
  static bool isSupportedPackageType(const File& file);
  static bool isOneTypeOfArchiveWithFileModel(const File& file);
  static bool isOneTypeOfThreeDWithFileModel(const File& file);
  static bool isOneTypeOfWebURLWithFileModel(const File& file);
  static bool isOneTypeOfFileSupportWaterMarkWithFileModel(const File& file);
  static bool isOneTypeOfFileSupportWaterMarkWithFileModelVersionPrivate(const File& file);
  static bool isOneTypeOfFileSupportWaterMarkWithFileModelVersionPublic(const File& file);

  // On a bare extension or a list -------------------------------------------
  // The list is not empty, the extension is not, and the list holds the
  // lower-cased extension.
  static bool containsPathExtension(std::string_view extension, const Types& types);
  static Types supportedImageTypeForOnline();
  static Types supportedCADTypes();
  static Types supportedVideoTypeForOnline();
  static Types supportedAudioTypeForOnline();
  static bool isSupportedImageTypeForOnlinePreview(std::string_view extension);
  static bool isSupportedCADType(std::string_view extension);
  static bool isSupportedVideoTypeForOnlinePreview(std::string_view extension);
  static bool isSupportedAudioTypeForOnlinePreview(std::string_view extension);

  // Local copies ---------------------------------------------------------------
  // The last path component of the file's path: every preview's title.
  static std::optional<std::string> previewFileNameWithPreviewRequest(const Request& request);
  // The downloaded copy (QKUnity::getLocalFilePath) when it is valid: an
  // archive entry's ("extract") when that entry landed it for the signed-in
  // user (QKArchiveEntryCopies), any other only when its content hash
  // equals the record's (an empty hash never does). Reads and
  // hashes the whole file: call it off the main thread (a debug build stops
  // on the main thread), or use the form with a completion.
  static std::optional<std::string> previewFileLocalPathWithPreviewFileModel(const File& file);
  static std::optional<std::string> previewFileLocalPathWithPreviewRequest(const Request& request);
  // The same test on a global queue; the completion runs on the main queue.
  using LocalPathCompletion = std::function<void(const std::optional<std::string>& path)>;
  static void previewFileLocalPathWithPreviewFileModel(const File& file,
                                                       LocalPathCompletion completion);
  // The cached preview image of the file, when one is there.
  static std::optional<std::string> previewImageLocalPathWithFileModel(const QKSession& session, const File& file);

  // Pre-check and preview information -----------------------------------------
  // Mode 1 and folders pass at once; otherwise the server's size check, in
  // the public edition its own table.
  using PreCheckCompletion = std::function<void(bool passed, const std::shared_ptr<ErrorInfo>& error)>;
  static void preCheckWithPreviewRequest(QKNetWork& facade, const Request& request, PreCheckCompletion completion);
  // The public edition's size check, by its own table: the refusal, or none.
  static std::shared_ptr<ErrorInfo> publicSizeLimitError(const File& file);
  // Type, rights, deletion, approval flags and local copy.
  using InfoCompletion = std::function<void(const Response& response)>;
  static void requestPreviewInfo(QKNetWork& facade, const Request& request, InfoCompletion completion);
  static void requestPreviewInfoVersionPrivate(QKNetWork& facade, const Request& request, InfoCompletion completion);
  // The public cloud answers the same checks.
  static void requestPreviewInfoVersionPublic(QKNetWork& facade, const Request& request, InfoCompletion completion) {
    requestPreviewInfoVersionPrivate(facade, request, std::move(completion));
  }

  // Online requests ---------------------------------------------------------------
  // Each carries "User-Agent" and the session's cookies, the latter only to
  // a host of the session (QKShareCookie::shareCookieStringForURL); the
  // facade is the signed-in user's, handed by the caller.
  using RouterCompletion =
      std::function<void(bool converting,
                         const std::shared_ptr<platform::NSURLRequest>& request,
                         const std::optional<std::string>& previewType,
                         const std::shared_ptr<ErrorInfo>& error)>;
  static void routerOnlinePreviewRequestWithPreviewRequest(QKNetWork& facade,
                                                           const Request& request,
                                                           RouterCompletion completion);
  static void _onlinePreviewCADRequest(QKNetWork& facade, const Request& request, RouterCompletion completion);
  static void _onlinePreviewRequest(QKNetWork& facade, const Request& request, RouterCompletion completion);
  static std::shared_ptr<platform::NSURLRequest> onlinePreviewRequestWithPreviewRequest(
      QKNetWork& facade, const Request& request);
  static std::shared_ptr<platform::NSURLRequest> onlinePreviewRequestWithPreviewRequestVersionPrivate(
      QKNetWork& facade, const Request& request);
  static std::shared_ptr<platform::NSURLRequest> onlinePreviewRequestWithPreviewRequestVersionPublic(
      QKNetWork& facade, const Request& request);
  // The server's preview image of the file at a size in points; none for
  // no model.
  static std::shared_ptr<platform::NSURL> previewImageURLWithFileModel(const File& file,
                                                                       platform::CGSize size,
                                                                       bool logging,
                                                                       bool uploadRev);
  // The session's headers on a request for the address.
  static std::shared_ptr<platform::NSURLRequest> sessionRequestWithURL(
      const QKSession& session, const std::shared_ptr<platform::NSURL>& url);

  // Size limit --------------------------------------------------------------------
  // Whether the size is beyond the edition's limit for the extension as
  // passed (no entry: no limit); *limitSizeString gets "<MB>MB".
  static bool isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate(
      std::string_view extension,
      int64_t fileSize,
      std::string* limitSizeString);
  static bool isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic(
      std::string_view extension,
      int64_t fileSize,
      std::string* limitSizeString);

  // Texts.
  static constexpr const char* kDeletedKey = "File does not exist or has been deleted.";
  static constexpr const char* kNoPreviewRightKey = "You do not have permission to preview";
  static constexpr const char* kSizeLimitKey = "The size of the file can be previewed %@, and cannot be previewed";
  static constexpr const char* kDocsEditPath = "view/preview/EditByVantorDocs.html";
  static constexpr const char* kCADPageFormat = "/v/preview/static/js/lib/cad/preview_cad_h5.html?";
};
