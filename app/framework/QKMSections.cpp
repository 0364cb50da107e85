/*
 * Keeps the program's config, module and service tables as constant text and has them loaded
 * before main starts. Constructing gLoadHook sets everything off: it asks
 * qkm_executableImageSections for the bundle, which takes its config part from whichever
 * qkm_configSection the linker kept, and passes that bundle to QKMAnnotation::loadImage together
 * with the shared registries. The edition is read only after that load has returned. All the
 * tables have static storage, so pointers and spans into them stay valid for the whole run.
 */
#include "app/framework/QKMAnnotation.h"
#include "app/framework/QKMEdition.h"

// The registration tables of this program. The entry texts keep their
// historical spacing; the reader accepts any JSON object text.

namespace {

// Plain class names, unlike the config and service entries, which are each a JSON object with one
// pair. The array length is deduced from the initialiser, so a new name needs no count changed
// elsewhere. Mind the commas: adjacent string literals are joined, so leaving out the first comma
// would give "QKFileModuleQKAuthorizeModule" and five entries instead of six, and it would still
// compile. The service table below uses that same joining on purpose, where one long entry is
// split over two lines.
constexpr const char* kModules[] = {
    "QKFileModule", "QKAuthorizeModule", "QKWebModule",
    "QKPushModule", "QKBasicModule",     "QKTransmissionModule",
};

// Protocol name to serving class, in registration order.
constexpr const char* kServices[] = {
    "{ \"QKPreviewLocalFileViewControllerProtocol\" : \"QKPreviewLocalFileViewController\"}",
    "{ \"QKNormalDeliverySettingControllerProtocol\" : \"QKNormalDeliverySettingController\"}",
    "{ \"QKAuthoriseControllerProtocol\" : \"QKAuthoriseController\"}",
    "{ \"QKCreateTextViewControllerProtocol\" : \"QKCreateTextViewController\"}",
    "{ \"QKCollectServiceProtocol\" : \"QKColletcService\"}",
    "{ \"QKFileCreateServiceProtocol\" : \"QKFileCreateService\"}",
    "{ \"QKGesturePasswordServiceProtocol\" : \"QKGesturePasswordService\"}",
    "{ \"QKRecentServiceProtocol\" : \"QKRecentService\"}",
    "{ \"QKPreviewOnlineUsingUIKitViewControllerProtocol\" : "
    "\"QKPreviewOnlineUsingUIKitViewController\"}",
    "{ \"QKAuthoriseIntroViewControllerProtocol\" : \"QKAuthoriseIntroViewController\"}",
    "{ \"QKPreviewThreeDViewControllerProtocol\" : \"QKPreviewThreeDViewController\"}",
    "{ \"QKExchangeSpaceViewControllerProtocol\" : \"QKExchangeSpaceViewController\"}",
    "{ \"QKVideoPlayerViewControllerProtocol\" : \"QKVideoPlayerViewController\"}",
    "{ \"QKQRCodeScanViewControllerProtocol\" : \"QKQRCodeScanViewController\"}",
    "{ \"QKPreviewNoteViewControllerProtocol\" : \"QKPreviewNoteViewController\"}",
    "{ \"QKFilePropertyViewControllerProtocol\" : \"QKFilePropertyViewController\"}",
    "{ \"QKApprovalServiceProtocol\" : \"QKApprovalService\"}",
    "{ \"QKExchangDetailViewControllerProtocol\" : \"QKExchangDetailViewController\"}",
    "{ \"QKCommonViewControllerProtocol\" : \"QKCommonViewController\"}",
    "{ \"QKFilesViewControllerProtocol\" : \"QKFilesViewController\"}",
    "{ \"QKCommonUsePictureListViewControllerProtocol\" : "
    "\"QKCommonUsePictureListViewController\"}",
    "{ \"QKPreviewOtherViewControllerProtocol\" : \"QKPreviewOtherViewController\"}",
    "{ \"QKPreviewCADOnlineViewControllerProtocol\" : \"QKPreviewCADOnlineViewController\"}",
    "{ \"QKExchangeSearchViewControllerProtocol\" : \"QKExchangSearchViewController\"}",
    "{ \"QKCommentUserSearchResultViewControllerProtocol\" : "
    "\"QKCommentUserSearchResultViewController\"}",
    "{ \"QKUserMessageServiceProtocol\" : \"QKUserMessageService\"}",
    "{ \"QKUserLoginViewControllerProtocol\" : \"QKUserLoginViewController\"}",
    "{ \"QKDeliveryServiceProtocol\" : \"QKDeliveryService\"}",
    "{ \"QKAuthoriseSearchControllerProtocol\" : \"QKAuthoriseSearchController\"}",
    "{ \"QKTransmissionApprovalUploadViewControllerProtocol\" : "
    "\"QKTransmissionApprovalUploadViewController\"}",
    "{ \"QKPreviewDownloadProgressViewControllerProtocol\" : "
    "\"QKPreviewDownloadProgressViewController\"}",
    "{ \"QKFileServiceProtocol\" : \"QKFileService\"}",
    "{ \"QKRedazEvudeDeliverySettingControllerProtocol\" : "
    "\"QKRedazEvudeDeliverySettingController\"}",
    "{ \"QKPreviewOnlineViewControllerProtocol\" : \"QKPreviewOnlineViewController\"}",
    "{ \"QKDeliveryListViewControllerProtocol\" : \"QKDeliveryListViewController\"}",
    "{ \"QKCommentListViewControllerProtocol\" : \"QKCommentListViewController\"}",
    "{ \"QKExchangeFileListViewControllerProtocol\" : \"QKExchangeFileListViewController\"}",
    "{ \"QKCommonUseViewControllerProtocol\" : \"QKCommonUseViewController\"}",
    "{ \"QKPreviewTextViewControllerProtocol\" : \"QKPreviewTextViewController\"}",
    "{ \"QKSetAuthoriseControllerProtocol\" : \"QKSetAuthoriseController\"}",
    "{ \"QKExchangeRulesViewControllerProtocol\" : \"QKExchangeRulesViewController\"}",
    "{ \"QKFunctionTipsViewControllerProtocol\" : \"QKFunctionTipsViewController\"}",
    "{ \"QKFileMoveViewControllerProtocol\" : \"QKFileMoveViewController\"}",
    "{ \"QKCreateNoteViewControllerProtocol\" : \"QKCreateNoteViewController\"}",
    "{ \"QKPropertyViewControllerProtocol\" : \"QKPropertyViewController\"}",
    "{ \"QKFileSelectionViewControllerProtocol\" : \"QKFileSelectionViewController\"}",
    "{ \"QKSettingViewControllerProtocol\" : \"QKSettingViewController\"}",
    "{ \"QKPkgPreviewControllerProtocol\" : \"QKPkgPreviewController\"}",
    "{ \"QKPackagePreviewControllerProtocol\" : \"QKPackagePreviewController\"}",
    "{ \"QKPreviewPDFViewControllerProtocol\" : \"QKPreviewPDFViewController\"}",
    "{ \"QKInitializeGesturePasswordViewControllerProtocol\" : "
    "\"QKInitializeGesturePasswordViewController\"}",
    "{ \"QKValidateGesturePasswordViewControllerProtocol\" : "
    "\"QKValidateGesturePasswordViewController\"}",
    "{ \"QKHomeViewControllerProtocol\" : \"QKHomeViewController\"}",
    "{ \"QKFileListViewControllerProtocol\" : \"QKFileListViewController\"}",
    "{ \"QKNewFolderViewControllerProtocol\" : \"QKNewFolderViewController\"}",
    "{ \"QKDeliverySettingViewControllerProtocol\" : \"QKDeliverySettingViewController\"}",
    "{ \"QKPreviewServiceProtocol\" : \"QKPreviewService\"}",
    "{ \"QKSetupGesturePasswordViewControllerProtocol\" : "
    "\"QKSetupGesturePasswordViewController\"}",
    "{ \"QKCommonUseRecentViewControllerProtocol\" : \"QKCommonUseRecentViewController\"}",
    "{ \"QKUploadFileByAppViewControllerProtocol\" : \"QKUploadFileByAppViewController\"}",
    "{ \"QKCommonUseServiceProtocol\" : \"QKCommonUseService\"}",
    "{ \"QKLaunchImageViewControllerProtocol\" : \"QKLaunchImageViewController\"}",
    "{ \"QKCommentSelectUserViewControllerProtocol\" : \"QKCommentSelectUserViewController\"}",
    "{ \"QKCommonUseOfflineViewControllerProtocol\" : \"QKCommonUseOfflineViewController\"}",
    "{ \"QKAuthorizeServiceProtocol\" : \"QKAuthorizeService\"}",
    "{ \"QKGongGaoDetailViewControllerProtocol\" : \"QKGongGaoDetailViewController\"}",
    "{ \"QKPreviewPDFWithPDFKitViewControllerProtocol\" : "
    "\"QKPreviewPDFWithPDFKitViewController\"}",
    "{ \"QKWebViewControllerProtocol\" : \"QKWebViewController\"}",
    "{ \"QKSafetyDeliverySettingControllerProtocol\" : \"QKSafetyDeliverySettingController\"}",
    "{ \"QKCommonUseCollectionViewControllerProtocol\" : \"QKCommonUseCollectionViewController\"}",
    "{ \"QKNotificationServiceProtocol\" : \"QKNotificationService\"}",
    "{ \"QKTransmissionVCServiceProtocol\" : \"QKTransmissionViewController\"}",
    "{ \"QKUserMessagesViewControllerProtocol\" : \"QKUserMessagesViewController\"}",
    "{ \"QKCustomAuthoriseControllerProtocol\" : \"QKCustomAuthoriseController\"}",
    "{ \"QKEnterpriseSettingControllerProtocol\" : \"QKEnterpriseSettingController\"}",
    "{ \"QKFileTransmissionViewControllerProtocol\" : \"QKFileTransmissionViewController\"}",
    "{ \"QKFileRevisionViewControllerProtocol\" : \"QKFileRevisionViewController\"}",
    "{ \"QKModifyGesturePasswordViewControllerProtocol\" : "
    "\"QKModifyGesturePasswordViewController\"}",
    "{ \"QKTransmissionServiceProtocol\" : \"QKTransmissionService\"}",
    "{ \"QKPreviewOfficeViewControllerProtocol\" : \"QKPreviewOfficeViewController\"}",
    "{ \"QKFullTextSearchViewControllerProtocol\" : \"QKFullTextSearchViewController\"}",
    // The create menu opens the create-item form by this name.
    "{ \"QKCreateItemViewControllerProtocol\" : \"QKCreateItemViewController\"}",
    "{ \"QKPhotoPreviewViewControllerProtocol\" : \"QKPhotoPreviewViewController\"}",
    "{ \"QKUploadFileByAppViewControllerProtocol\" : \"QKUploadFileByAppViewController\"}",
    "{ \"QKTransmissionApprovalUploadViewControllerProtocol\" : "
    "\"QKTransmissionApprovalUploadViewController\"}",
};

}  // namespace

// The private-deployment edition, with the framework log at Debug level. The
// public edition's app links a definition of its own in place of this one
// (app/edition/), so that the two apps differ in this entry alone.
__attribute__((weak)) std::span<const char* const> qkm_configSection() {
  // Must be static: the returned span holds only a pointer and a length, so an automatic array
  // would be gone by the time the caller reads it.
  static constexpr const char* kConfig[] = {
      "{ \"VersionPrivate\" : \"QKMLogLevelDebug\"}",
  };
  // The array converts to a span that takes its length from the array type, here 1. A further
  // config entry is therefore picked up without another change.
  return kConfig;
}

// Built on the first call and the same object on each later one, so callers may keep the
// reference. The call to qkm_configSection happens once, inside that first call. A strong
// definition of it linked into an app replaces the weak one above at link time, with nothing to
// choose at run time.
const QKMImageSections& qkm_executableImageSections() {
  // The parts are given by position: config, modules, services, then an empty fourth. Modules and
  // services are both arrays of const char*, so the element type does not tell them apart; keep
  // this order in step with the declaration of QKMImageSections.
  static const QKMImageSections sections{qkm_configSection(), kModules, kServices, {}};
  return sections;
}

namespace {

// Reads the tables once, before main, after every class and protocol has
// registered itself (those registrations run first, at priority 101).
struct LoadHook {
  // The constructor is the only content of the struct. It exists because init_priority can be put
  // only on an object of class type at namespace scope, not on a plain function call.
  LoadHook() {
    // Asking for the sections through the function, not through a global object, means they are
    // built on demand here and do not depend on the initialisation order of other globals. The
    // text tables themselves are constexpr and need no code to run first.
    QKMAnnotation::loadImage(qkm_executableImageSections(), QKMRegistries::shared());
    // Takes no argument, so it can work only from state that is already in place. Keep it after
    // loadImage, which has filled the shared registries from the tables by then.
    qkm_readEdition();
  }
};
// Lower priorities are constructed first, so 102 comes right after the registrations at 101.
// Globals with no priority are constructed later still, in whichever source file they stand. Code
// reached from this constructor must therefore not use such a global if it needs a constructor to
// run; a function-local static, as in QKMServiceManager::sharedManager, works because it is built
// on first use.
LoadHook gLoadHook __attribute__((init_priority(102)));

}  // namespace
