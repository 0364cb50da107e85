#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

class QKFileListModel;

// What a note is on disk and on the server: an HTML document of its own
// extension whose images live in a companion folder beside it and are
// named in the document by an id and a reference to the image file. Pure
// helpers; any thread unless a member says otherwise.
class QKNoteDocument {
 public:
  using File = std::shared_ptr<QKFileListModel>;
  // Image id to the record of its file; ordered by id.
  using ImageMap = std::map<std::string, File>;

  static constexpr const char* kNoteExtension = "vanhalnote";
  static constexpr const char* kImagesFolderName = "vanhalnote images";
  static constexpr const char* kImageIdPrefix = "IMAGE_";
  static constexpr const char* kLoadingImageName = "imageloading.gif";
  static constexpr const char* kLoadErrorImageName = "imageloaderror.png";
  // The editor page among the resources, and the app's own address its
  // relative references resolve against.
  static constexpr const char* kPageResourceName = "default";
  static constexpr const char* kPageResourceType = "html";
  static constexpr const char* kPageBaseURL = "vanhalnote-resource://page/";

  // Scripts the page answers.
  static constexpr const char* kNextImageSuffixScript = "RE.getNextImageSuffix()";
  static constexpr const char* kImageMetasScript = "RE.getImageMetas()";
  static constexpr const char* kDisableEditableScript = "RE.disableEditable()";
  // The caret into the writing area, after the note's last word.
  static constexpr const char* kFocusScript = "RE.focus()";
  static constexpr const char* kInnerHTMLScript = "document.documentElement.innerHTML";
  // Schemes of the page's callbacks.
  static constexpr const char* kKeyUpScheme = "keyup";
  static constexpr const char* kChangeScheme = "re-callback";
  static constexpr const char* kImageScheme = "image";

  // home/Documents/File/<path type>/<server path>; none when the server
  // path climbs ("..") or holds a NUL, so that nothing from the server can
  // write outside that folder.
  static std::optional<std::string> localFilePath(const std::optional<std::string>& pathType,
                                                  const std::optional<std::string>& serverPath);
  // The server path joined with the name, as path components.
  static std::string joinedServerPath(const std::optional<std::string>& folder, const std::string& name);
  // "<name>.vanhalnote".
  static std::string noteFileName(const std::string& noteName);
  // The last component of the name without its extension.
  static std::string bareNoteName(const std::string& noteName);
  // The folder's full path: its fileName, else its filePath.
  static std::string parentPath(const File& parent);
  // <parent path>/vanhalnote images
  static std::string remoteImagesFolder(const File& parent);
  // <parent path>/vanhalnote images/<name>.vanhalnote images
  static std::string remoteNoteImagesFolder(const File& parent, const std::string& noteName);
  static std::string remoteImagePath(const File& parent, const std::string& noteName, const std::string& imageName);
  static std::optional<std::string> localImagePath(const File& parent, const std::string& noteName,
                                                   const std::string& imageName);
  // home/Documents/image/vanhalnote images
  static std::string localCameraImagesFolder();

  // The reference of an image file: every key present; values
  // percent-encoded where they hold the list's own separators.
  static std::string imageReference(const File& file);
  // The image list the page reports, read back into records; items
  // without an id or a usable reference are skipped. No right is granted
  // here: rights come from the server when the image is fetched.
  static ImageMap imagesFromList(std::string_view list);
  // The pairs of one reference, decoded; a repeated key keeps the last.
  static Json referenceFields(std::string_view reference);

  // "IMAGE_<n>".
  static std::string imageId(int64_t number);
  // The leading decimal number of a text; 0 when it starts with none.
  static int64_t leadingInteger(std::string_view text);
  // The image of a transfer: by task id, else the id last handed out.
  static std::string imageIdWithTaskId(const ImageMap& images, const std::optional<std::string>& taskId,
                                       int64_t lastNumber);
  // The image of a file: same neid and hash, else the id last handed out.
  static std::string imageIdWithFileModel(const ImageMap& images, const File& file, int64_t lastNumber);

  // A single-quoted script string with backslashes, quotes, line breaks
  // and "<" escaped.
  static std::string scriptString(std::string_view text);
  static std::string setNextImageSuffixScript(int64_t number);
  static std::string insertImageScript(const std::string& imageId);
  // None for an empty id.
  static std::optional<std::string> updateImageScript(const std::string& imageId,
                                                      const std::optional<std::string>& path,
                                                      const std::optional<std::string>& reference);

  // The editor page from the resources; none when it is missing.
  static std::optional<std::string> editorPage();
  // A saved note made fit to show: its body goes through the allow-list
  // of formatting (no scripts, handlers, frames, forms, foreign
  // addresses) into our own page, with its image counter. None when the
  // page is missing.
  static std::optional<std::string> pageWithNote(std::string_view noteHTML);
  // The body of a note after the allow-list, and its image counter.
  struct SanitizedNote {
    std::string body;
    int64_t nextImageSuffix = 0;
  };
  static SanitizedNote sanitizedNote(std::string_view noteHTML);
  // The page with this body and counter in its editor.
  static std::string pageWithBody(const std::string& page, const SanitizedNote& note);

  // A name that is free in the folder: "<stem>.<ext>", else "<stem>-1.<ext>",
  // "<stem>-2.<ext>"...
  static std::string uniqueImageName(const std::string& folder, const std::string& stem, const std::string& ext);
};
