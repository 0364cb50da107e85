#pragma once

#include <optional>
#include <string>
#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of previews, media, packages, authorisation and teams, added to the one table.
void addMediaEndpoints(std::vector<RefEndpoint>& table);

class RefServer;

// An archive entry's preview page is named by this prefix, the archive's
// pkg_id, "-" and the entry's id.
inline constexpr const char* kRefPackagePreviewKeyPrefix = "pkg-";
struct RefPackageEntryFile {
  std::string name;  // the entry's own, without its folders
  std::string content;
};
// The file entry such a name stands for; none for no such entry, a folder,
// or a name of no archive.
std::optional<RefPackageEntryFile> refPackageEntryOfPreviewKey(const RefServer& server, const std::string& key);

// State keys the tests may set.
// Archives the server can open: pkg_id -> {"neid" (of the archive file),
// "password" ("" for none), "entries": [{"id", "path", "is_dir", "content"}]};
// without "entries", the zip file's own. Every other zip file of the tree,
// an upload's too, is opened as well, under the pkg_id "zip-" and its neid.
inline constexpr const char* kRefPackagesKey = "packages";
// How many polls an archive task needs before it is finished (0: done at
// once, the default).
inline constexpr const char* kRefPackageTaskPollsKey = "package_task_polls";
// The status a finished archive task reports (0, the default; 2 for one that
// ended without a result, or any other number).
inline constexpr const char* kRefPackageTaskEndStatusKey = "package_task_end_status";
// How many state looks a document's preview needs before it is converted,
// by neid (0, the default: converted).
inline constexpr const char* kRefPreviewConversionsKey = "preview_conversions";
// The kind of viewer the preview's second step reports, by neid ("stream"
// for the server's PDF stream); by the file's extension when not set.
inline constexpr const char* kRefPreviewKindsKey = "preview_kinds";
// How many "converting" answers an archive entry's preview gives first.
inline constexpr const char* kRefPackageConversionsKey = "package_preview_conversions";
// The base URL of the online editor ("http://localhost:8080"): a host of
// its own, not the server's; the server's own when not set.
inline constexpr const char* kRefOnlineEditorHostKey = "online_editor_host";
// The neids under offline document control (a list of texts).
inline constexpr const char* kRefODCManagedKey = "odc_managed";
// The data-loss-prevention check's refusal: an object whose keys the
// refusal carries as they are (a "message", an "extra_info" object with its
// "warnType"; either may be left out); not set: no warning. The neids it is
// for (a list of texts) under "neids", every one when left out.
inline constexpr const char* kRefDLPWarningKey = "dlp_warning";
// The media state of a file by neid ("ready" when not set).
inline constexpr const char* kRefMediaStatesKey = "media_states";
// How many answers of "/av_stat" still say "transcoding" (a number).
inline constexpr const char* kRefMediaTranscodingAnswersKey = "media_transcoding_answers";
// When true, the media router answers without its "Location".
inline constexpr const char* kRefMediaRouterWithoutLocationKey = "media_router_without_location";
// The stream addresses handed out: token -> neid.
inline constexpr const char* kRefMediaTokensKey = "media_tokens";
// The grants by folder path: path -> [{"auth_id", "agent_id", "agent_type",
// "privilege_id", "allowed_mask", "denied_mask", "is_subteam_inheritable"}].
inline constexpr const char* kRefGrantsKey = "grants";
// The enterprise directory: [{"uid" or "team_id", "name", "user_slug",
// "email", "type": "user" or "team", "ctime"}]; a default one when not set.
inline constexpr const char* kRefDirectoryKey = "directory";

}  // namespace qktest
