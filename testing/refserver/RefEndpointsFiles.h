#pragma once

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefEndpoints.h"
#include "testing/refserver/RefSpaceTree.h"

namespace qktest {

class RefServer;

// Adds the rows of the file side (transfers, file operations, previews,
// archives, bookmarks, grants) to the endpoint table.
void addFileEndpoints(std::vector<RefEndpoint>& table);

// The file tree: "files" of the state, key (RefSpaceTree.h) -> {"neid",
// "is_dir", "bytes", "hash" (the content hash), "rev", "rev_index", "history"
// (older revisions, each with its "rev"), "blocks": [SHA-256 of each block],
// "path_type"}. Block bytes are the blobs "block:<hash>".
std::string normalised(std::string path);
// The listing's entry of the file stored under the key.
nlohmann::json entryJSON(const std::string& key, const nlohmann::json& file);
// The server's local time as entries carry it ("modified"):
// "2024-01-01 09:30:00".
std::string refNowText();
bool isChild(const std::string& parent, const std::string& path);

// An upload approval's snapshot folder lives under this folder of the tree,
// outside every space's listing; its uploads name it by "share_in" and
// "prefix_neid" and give their path inside it ("/<name>").
inline constexpr const char* kRefSnapshotFoldersRoot = "/.snapshots";
std::string refSnapshotFolderPath(const std::string& snapshotNeid);
// The tree path of an upload's path: inside the snapshot folder its
// "prefix_neid" names, else the path itself.
std::string refUploadTreePath(const RefCall& call, const std::string& path);

// A row of the table: a v2 endpoint that needs a session, for both editions.
RefEndpoint refEndpointRow(std::string name, std::string method, std::string path,
                           bool takesFilePath, std::vector<RefParameter> parameters,
                           RefReplyHandler reply, bool parametersInQuery = false);

// The content of a stored file of the space (any, when empty: the path's
// plain key first), joined from its blocks; none for a folder or no such
// file.
std::optional<std::string> refFileContent(const RefServer& server, const std::string& path,
                                          const std::string& space = {});
// How many distinct blocks uploads have stored.
size_t refBlockCount(const RefServer& server);
// The tree a server starts with: "/", "/Documents" and "/readme.txt", whose
// 11 bytes are "hello world".
void refSeedFileTree(RefServer& server);
// The lowercase hex SHA-256 of the bytes.
std::string refSHA256(const std::string& bytes);
// The content hash the client computes of a file of these bytes (the MD5 of
// its 4 MiB slices' SHA-256 texts joined with ","), as "hash" of the tree
// holds it; empty for no bytes.
std::string refContentHash(const std::string& bytes);
// "bytes=first-last" as its two numbers; none for any other form.
std::optional<std::pair<long long, long long>> refParseRange(const std::string& range);

// State keys the tests may set: the word of signed downloads, the region an
// upload authorisation hands out, the preview size limit in bytes.
inline constexpr const char* kRefDownloadSignWordKey = "download_sign_word";
// A file's key in the "files" state: the path a folder's listing names the
// file by instead of its own (a hostile listing, for tests).
inline constexpr const char* kRefListedPathKey = "listed_path";
inline constexpr const char* kRefUploadRegionKey = "upload_region";
inline constexpr const char* kRefPreviewSizeLimitKey = "preview_size_limit";
// The upload authorisation's refusals: file types (a list), folders whose
// uploads need an approval (a list of paths), the most bytes one may send.
inline constexpr const char* kRefUploadDeniedTypesKey = "upload_denied_types";
inline constexpr const char* kRefUploadApprovalFoldersKey = "upload_approval_folders";
inline constexpr const char* kRefUploadQuotaKey = "upload_quota";

}  // namespace qktest

namespace qktest {

// Stores a file of one block at the path under a folder that exists, as a
// whole-file put does (a new revision over an older file); answers its entry,
// or none when the parent is no folder or the path is one.
std::optional<nlohmann::json> refStoreFile(RefServer& server, const std::string& path,
                                           const std::string& content);

// The history a file keeps when a new revision replaces it: its own history
// with the replaced record (without its history) last.
nlohmann::json refHistoryAfter(const nlohmann::json& replaced);

}  // namespace qktest
