/*
 * Answers the file, upload, download and bookmark requests of a test server, keeping everything
 * between requests in the server's named JSON values and its stored blobs. The last part of the
 * code fills a table that joins each route and its parameter rules to a handler. A chunked upload
 * runs in three requests: the hash query opens an upload and lists the blocks not yet held, each
 * of those is sent and checked against its hash, and the commit joins the named blocks into a file
 * entry. An entry holds block hashes rather than bytes, so downloads, older revisions and repeated
 * content read the same blobs. Handlers and the helpers for tests meet in the "files" list, where
 * a replaced entry moves into the history of the new one.
 */
#include "testing/refserver/RefEndpointsFiles.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "testing/refserver/RefCrypto.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

// A block's name: the lowercase hex SHA-256 of its bytes.
const RefValue kBlockHash = RefValue::hex(64);

// The parts are hashed as one run of bytes, so {"ab", "c"} gives the same digest as {"abc"}. The
// answer is lowercase hex, twice as long as the digest: 32 characters for MD5, 64 for SHA-256.
std::string digest(const EVP_MD* type, const std::vector<std::shared_ptr<const std::string>>& parts) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), type, nullptr);
  for (const auto& part : parts) EVP_DigestUpdate(context.get(), part->data(), part->size());
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(context.get(), out, &length);
  return refcrypto::hexOf(out, length);
}

// The content hash the client computes of a file: the SHA-256 of each
// 4 MiB slice, joined with ",", then the MD5 of that text; empty for no
// bytes. The slices are cut from the bytes as they come, whatever the
// blocks' sizes.
class ContentHasher {
 public:
  // 4,194,304 bytes. The shortcut that works from block names compares block sizes with this same
  // constant; if the two differed, one file could get two different hashes.
  static constexpr size_t kSlice = 4 * 1024 * 1024;
  ContentHasher() : slice_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {}
  // Takes pieces of any size and cuts them at slice borders. With 3 MiB already in the slice and 2
  // MiB coming in, the first round takes 1 MiB and flushes, and the second starts a new slice with
  // the other 1 MiB.
  void add(const char* data, size_t size) {
    while (size > 0) {
      // One context serves slice after slice. A flush finalises it, so it has to be started again
      // before the first byte of the next slice goes in.
      if (inSlice_ == 0) EVP_DigestInit_ex(slice_.get(), EVP_sha256(), nullptr);
      const size_t take = std::min(kSlice - inSlice_, size);
      EVP_DigestUpdate(slice_.get(), data, take);
      inSlice_ += take;
      data += take;
      size -= take;
      // A full slice is closed at once, so a file of exactly 4 MiB leaves nothing open and
      // result() adds no hash of an empty slice after it.
      if (inSlice_ == kSlice) flush();
    }
  }
  // Closes a last, shorter slice before hashing the joined text. A file of 5 MiB has two slices, 4
  // MiB and 1 MiB, and gives the MD5 of "hash1,hash2". Call it once the last piece has been added,
  // since it ends the open slice.
  std::string result() {
    if (inSlice_ > 0) flush();
    if (joined_.empty()) return "";
    return digest(EVP_md5(), {std::make_shared<const std::string>(joined_)});
  }

 private:
  // Appends the open slice's hash to the joined text and marks the slice empty. Slices are joined
  // in the order they close, which is the order of the bytes in the file.
  void flush() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(slice_.get(), out, &length);
    if (!joined_.empty()) joined_ += ",";
    joined_ += refcrypto::hexOf(out, length);
    inSlice_ = 0;
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> slice_;
  size_t inSlice_ = 0;
  std::string joined_;
};

// For content that is already whole in memory; the overloads below work from stored blocks.
std::string contentHash(const std::string& bytes) {
  ContentHasher hasher;
  hasher.add(bytes.data(), bytes.size());
  return hasher.result();
}

// Read back a piece at a time, so that a large file is never whole in memory.
std::optional<std::string> contentHash(const std::vector<std::shared_ptr<const RefBlob>>& blocks) {
  // Each read asks for up to 1 MiB. This need not line up with the 4 MiB slices or with the
  // blocks, because the hasher keeps its place from one piece to the next.
  constexpr size_t kPiece = 1 << 20;
  ContentHasher hasher;
  std::string piece;
  for (const auto& block : blocks) {
    for (size_t at = 0; at < block->size(); at += kPiece) {
      piece.clear();
      // A piece that cannot be read ends the whole calculation with none, since a hash that left
      // bytes out would look like a valid one.
      if (!block->appendTo(piece, at, kPiece)) return std::nullopt;
      hasher.add(piece.data(), piece.size());
    }
  }
  return hasher.result();
}

// The same, from the blocks' names when every block but the last is one
// whole slice: a block's name is the SHA-256 of its bytes, checked when it
// was stored, so nothing is hashed again.
std::optional<std::string> contentHash(const std::vector<std::string>& hashes,
                                       const std::vector<std::shared_ptr<const RefBlob>>& blocks) {
  constexpr size_t kSlice = ContentHasher::kSlice;
  // No blocks at all also takes the slower way below, which then has nothing to read and gives the
  // hash of no bytes.
  bool sliced = !blocks.empty() && hashes.size() == blocks.size();
  for (size_t i = 0; sliced && i < blocks.size(); ++i) {
    const size_t size = blocks[i]->size();
    // Blocks of 4, 4 and 1 MiB pass, and their names are the slice hashes. Blocks of 1 and 4 MiB
    // do not, as the first slice would span both, so the bytes have to be read back and cut anew.
    sliced = i + 1 < blocks.size() ? size == kSlice : size > 0 && size <= kSlice;
  }
  if (!sliced) return contentHash(blocks);
  std::string joined;
  // The text is built just as ContentHasher builds it, same order and same commas, so that both
  // ways give one result for the same bytes.
  for (const auto& hash : hashes) {
    if (!joined.empty()) joined += ",";
    joined += hash;
  }
  return digest(EVP_md5(), {std::make_shared<const std::string>(joined)});
}

// The one place that forms a block's blob key. Storing, looking up and seeding go through it and
// so agree on the name.
std::string blockKey(const std::string& hash) {
  return "block:" + hash;
}

// Hands out rising numbers from a named counter: the first call stores and returns 100, the next
// 101. The value is raised inside the update, and the update's answer is used rather than a second
// read. Counters are separate by name, so an upload "up100" and a bookmark "b100" can both exist.
std::string tokenFor(RefServer& server, const char* counter) {
  json next = server.updateState(counter, [](json& value) {
    value = value.is_number() ? value.get<long long>() + 1 : 100;
    return value;
  });
  return std::to_string(next.get<long long>());
}

// The blocks of a stored file, in order; none when one is missing.
std::optional<std::vector<std::shared_ptr<const RefBlob>>> blocksOf(const RefServer& server,
                                                                   const json& file) {
  std::vector<std::shared_ptr<const RefBlob>> blocks;
  // An entry without a "blocks" list gives an empty vector, which is not the same as none: none
  // means that a hash was listed but its blob is not held.
  for (const auto& hash : file.value("blocks", json::array())) {
    auto block = server.storedBlob(blockKey(hash.get<std::string>()));
    if (!block) return std::nullopt;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Keeps the blob under its hash and notes its size in "stored_blocks". The caller must have
// matched the hash to the bytes beforehand, as nothing is checked here. The note is keyed by hash,
// so storing the same block twice leaves one record.
void storeBlock(RefServer& server, const std::string& hash, std::shared_ptr<const RefBlob> bytes) {
  // Read before the pointer is moved into the server on the next line; afterwards it could no
  // longer be used.
  const size_t size = bytes->size();
  server.keepBlob(blockKey(hash), std::move(bytes));
  server.updateState("stored_blocks", [&](json& blocks) {
    if (!blocks.is_object()) blocks = json::object();
    blocks[hash] = size;
    return json();
  });
}

// Copies bytes held in memory into a blob of the same size, then goes on as for a blob that was
// already there. If the write fails, nothing is kept or recorded.
void storeBlock(RefServer& server, const std::string& hash, const std::shared_ptr<const std::string>& bytes) {
  auto blob = server.newBlob(bytes->size());
  if (!blob->write(0, bytes->data(), bytes->size())) return;
  storeBlock(server, hash, std::shared_ptr<const RefBlob>(std::move(blob)));
}

// The caller chooses which path is named: an upload into a missing folder reports the parent
// folder, a download the file itself.
RefReply missingFile(const std::string& path) {
  return RefReply::error(404, "file not found", path);
}

}  // namespace

// Gives the key in "files" under which a snapshot's folder is looked for; refUploadTreePath builds
// on it.
std::string refSnapshotFolderPath(const std::string& snapshotNeid) {
  return std::string(kRefSnapshotFoldersRoot) + "/" + snapshotNeid;
}

// Moves an upload sent with "share_in" below the snapshot folder of its "prefix_neid". With neid
// 7, "/a.txt" becomes the folder root plus "/7/a.txt". In every other case the path comes back
// unchanged: another path type, no usable neid, or no such folder in the state.
std::string refUploadTreePath(const RefCall& call, const std::string& path) {
  if (call.request.parameter("path_type").value_or("") != "share_in") return path;
  const std::string neid = call.request.parameter("prefix_neid").value_or("");
  // The neid becomes a single path segment, so one that holds a slash is not used; it would point
  // at some other depth of the tree.
  if (neid.empty() || neid.find('/') != std::string::npos) return path;
  const std::string folder = refSnapshotFolderPath(neid);
  const json files = call.server.state("files");
  if (!files.is_object() || !files.contains(folder)) return path;
  // The root is handled apart, since appending "/" would leave a trailing slash on the folder's
  // path.
  return path == "/" ? folder : folder + path;
}

namespace {

// Writes a file of the given blocks into the space it was sent to under the
// rules of a commit: the parent must be a folder of that space; an existing
// file is replaced only with "overwrite" and a "parent_rev" that is empty or
// its current revision.
RefReply writeFile(RefCall& call, const std::string& path, const std::string& sentSpace,
                   const std::vector<std::string>& hashes, long long bytes, bool overwrite,
                   const std::string& parentRev) {
  // Cuts off the last segment but keeps at least one character: "/Documents/a.txt" gives
  // "/Documents", and "/a.txt", whose only slash is at 0, gives "/" instead of an empty path.
  const std::string parent = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
  RefReply reply;
  std::string key;
  // The checks and the write share one update, and every error returns before the list is changed.
  // An error travels out as an object with "error", to be turned into a reply below; the entry's
  // key leaves through the captured variable.
  json stored = call.server.updateState("files", [&](json& files) -> json {
    const auto folder = refFindKey(files, parent, sentSpace);
    if (path == "/" || !folder || !files[*folder].value("is_dir", false)) {
      return {{"error", 404}};
    }
    // A new file takes the space it was sent to, else its folder's.
    const std::string space = sentSpace.empty() ? files[*folder].value("path_type", "") : sentSpace;
    const auto existing = refFindKey(files, path, space);
    int revIndex = 1;
    std::string neid;
    json history = json::array();
    if (existing) {
      const json& old = files[*existing];
      if (old.value("is_dir", false)) return {{"error", 409}};
      if (!overwrite) return {{"error", 409}};
      // The client names the revision it started from. If the file has moved on to r3 and the
      // upload says r2, it is refused instead of silently replacing r3.
      if (!parentRev.empty() && parentRev != old.value("rev", "")) return {{"error", 412}};
      // A file stored without a revision index counts as its first revision, so its first
      // replacement becomes "r2".
      revIndex = old.value("rev_index", 1) + 1;
      neid = old.value("neid", "");
      history = refHistoryAfter(old);
    }
    // An existing file keeps its neid over a new revision, and bookmarks find their file by it. A
    // new one is numbered from the size of the list: with the three seeded entries in place, the
    // next file gets 1003.
    if (neid.empty()) neid = std::to_string(1000 + files.size());
    json file = {{"neid", neid},
                 {"is_dir", false},
                 {"bytes", bytes},
                 {"blocks", hashes},
                 {"rev", "r" + std::to_string(revIndex)},
                 {"rev_index", revIndex},
                 {"modified", refNowText()}};
    // A first revision carries no "history" key; revisionRecord and hasRevision both cope with its
    // absence.
    if (!history.empty()) file["history"] = history;
    // The file keeps its rights and space over a new revision; a new one
    // takes its folder's rights. An entry without a space would show in
    // every space.
    const json& rightsFrom = existing ? files[*existing] : files[*folder];
    if (rightsFrom.contains("access_mode")) file["access_mode"] = rightsFrom["access_mode"];
    if (existing && files[*existing].contains("path_type")) {
      file["path_type"] = files[*existing]["path_type"];
    } else if (!space.empty()) {
      file["path_type"] = space;
    }
    // The key found earlier is used again for an existing file, so that the new revision takes the
    // old entry's place instead of standing beside it.
    key = existing ? *existing : refKeyFor(files, path, space);
    files[key] = file;
    return file;
  });
  // Status 409 stands for two cases: a folder already has this path, or a file has it and
  // overwriting was not asked for.
  if (stored.contains("error")) {
    const int status = stored["error"].get<int>();
    if (status == 404) return missingFile(parent);
    if (status == 412) return RefReply::error(412, "revision conflict", path);
    return RefReply::error(409, "file exists", path);
  }
  // The hash may need the blocks read back, which is done after the update of the list has ended.
  // It is then added to the entry by a second, short update.
  auto blocks = blocksOf(call.server, stored);
  const auto hash = blocks ? contentHash(hashes, *blocks) : std::nullopt;
  if (!hash) return RefReply::error(500, "block missing", path);
  stored["hash"] = *hash;
  call.server.updateState("files", [&](json& files) {
    // Indexing a key that is not there would create it, so without this test a file removed in the
    // meantime would come back as an entry with nothing but a hash.
    if (files.contains(key)) files[key]["hash"] = stored["hash"];
    return json();
  });
  reply.body = entryJSON(key, stored);
  return reply;
}

// Opens an upload. The asked hashes that are not held yet are both sent back and saved under the
// new id, and uploadBlock accepts just the ones on that saved list. When every block is held the
// list is empty and the client can go straight to the commit.
RefReply queryHash(RefCall& call) {
  json missing = json::array();
  for (const auto& hash : call.request.parameterValues("hashes[]")) {
    if (!call.server.storedBlob(blockKey(hash))) missing.push_back(hash);
  }
  const std::string uploadId = "up" + tokenFor(call.server, "next_upload");
  call.server.updateState("uploads", [&](json& uploads) {
    uploads[uploadId] = missing;
    return json();
  });
  RefReply reply;
  reply.body = {{"upload_id", uploadId}, {"needed_block", missing}};
  return reply;
}

// Checks the request in a fixed order: the upload must exist (404), its list must name the hash
// (400), and the bytes must have that hash (400). Only then is the block stored. The list is not
// shortened, so the same block may be sent again.
RefReply uploadBlock(RefCall& call) {
  std::string hash;
  for (const auto& [key, value] : call.request.query) {
    // The loop goes on after a match, so if the key is repeated the last value counts; the same
    // goes for the upload id below.
    if (key == "hash") hash = value;
  }
  std::string id;
  for (const auto& [key, value] : call.request.query) {
    if (key == "upload_id") id = value;
  }
  // Looked up in place: the upload's list holds every block it lacks.
  enum class Wanted { NoUpload, NotWanted, Wanted };
  Wanted wanted = Wanted::NoUpload;
  // Used for reading: nothing is changed, and the outcome leaves through the captured variable. An
  // unknown id and a hash not on the list are kept apart because they get different replies.
  call.server.updateState("uploads", [&](json& uploads) {
    if (!uploads.is_object()) return json();
    const auto upload = uploads.find(id);
    if (upload == uploads.end() || !upload->is_array()) return json();
    const bool listed = std::any_of(upload->begin(), upload->end(), [&](const json& block) {
      return block.is_string() && block.get_ref<const std::string&>() == hash;
    });
    wanted = listed ? Wanted::Wanted : Wanted::NotWanted;
    return json();
  });
  if (wanted == Wanted::NoUpload) return RefReply::error(404, "upload not found", id);
  if (wanted == Wanted::NotWanted) return RefReply::error(400, "block not wanted", hash);
  // A large block comes kept already, hashed as it was read.
  std::shared_ptr<const RefBlob> bytes = call.request.storedBody;
  // The hash of the body may have been worked out already while it was read. For a body held in
  // memory it can be empty and is then computed below.
  std::string sent = call.request.bodySha256;
  if (!bytes) {
    auto body = std::make_shared<const std::string>(std::move(call.request.body));
    if (sent.empty()) sent = digest(EVP_sha256(), {body});
    if (sent != hash) return RefReply::error(400, "hash mismatch", hash);
    storeBlock(call.server, hash, body);
  } else {
    if (sent != hash) return RefReply::error(400, "hash mismatch", hash);
    storeBlock(call.server, hash, std::move(bytes));
  }
  RefReply reply;
  reply.body = {{"success", true}, {"hash", hash}};
  return reply;
}

// Turns blocks already held into a file. It finds them by hash alone and does not ask which upload
// brought them, so blocks from an earlier upload count too.
RefReply commit(RefCall& call) {
  const std::string path = refUploadTreePath(call, normalised(call.filePath));
  const auto hashes = call.request.parameterValues("hashes[]");
  json missing = json::array();
  long long total = 0;
  for (const auto& hash : hashes) {
    auto block = call.server.storedBlob(blockKey(hash));
    // A hash listed twice is counted twice, as the file then holds those bytes twice. Blocks of 4
    // MiB and 1 MiB need "bytes" to be 5242880. With no hashes the total is 0, so an empty file is
    // committed with "bytes" 0.
    if (block) total += static_cast<long long>(block->size());
    else missing.push_back(hash);
  }
  // Not an error reply: the client is told which blocks to send and can commit again afterwards.
  if (!missing.empty()) {
    RefReply reply;
    reply.body = {{"needed_block", missing}};
    return reply;
  }
  const long long bytes = std::atoll(call.request.parameter("bytes").value_or("0").c_str());
  if (bytes != total) return RefReply::error(400, "size mismatch", std::to_string(total));
  RefReply written = writeFile(call, path, call.request.parameter("path_type").value_or(""), hashes, bytes,
                               call.request.parameter("overwrite") == "true",
                               call.request.parameter("parent_rev").value_or(""));
  // Only a success is wrapped in "metadata"; an error keeps its own body. putFile sends the same
  // entry without the wrapping.
  if (written.status == 200) written.body = {{"metadata", written.body}};
  return written;
}

// Stores a whole file from one request, as a single block whatever its size. It goes through
// writeFile like a commit, with overwriting always on, though a "parent_rev" that is out of date
// is still refused. An empty body makes a file with no blocks.
RefReply putFile(RefCall& call) {
  const std::string path = refUploadTreePath(call, normalised(call.filePath));
  auto bytes = std::make_shared<const std::string>(std::move(call.request.body));
  std::vector<std::string> hashes;
  if (!bytes->empty()) {
    hashes.push_back(digest(EVP_sha256(), {bytes}));
    storeBlock(call.server, hashes.back(), bytes);
  }
  // Its pairs come in the query.
  std::string parentRev;
  std::string space;
  for (const auto& [key, value] : call.request.query) {
    if (key == "parent_rev") parentRev = value;
    if (key == "path_type") space = value;
  }
  return writeFile(call, path, space, hashes, static_cast<long long>(bytes->size()), true, parentRev);
}

// "bytes=a-b" -> (a, b).
std::optional<std::pair<long long, long long>> parseRange(const std::string& range) {
  // The 6 used below is the length of this prefix. For "bytes=0-99" the dash is at 7, so the first
  // number is the text from 6 up to it and the second is all that follows.
  if (!range.starts_with("bytes=")) return std::nullopt;
  const size_t dash = range.find('-', 6);
  if (dash == std::string::npos) return std::nullopt;
  try {
    // Both ends must be given. In "bytes=5-" the second text is empty, std::stoll throws, and the
    // range counts as unreadable; so does a number too large for a long long.
    return std::make_pair(std::stoll(range.substr(6, dash - 6)), std::stoll(range.substr(dash + 1)));
  } catch (...) {
    return std::nullopt;
  }
}

// Whether the rev is the file's current one or one of its history; a file
// stored without revisions takes any.
// The record of that revision: the file itself, or the one of its history.
const json& revisionRecord(const json& file, const std::optional<std::string>& rev) {
  // The answer refers into the given file, so that JSON must outlive it. Without a rev, with the
  // current one, or when no history record fits, it is the file itself. download has refused
  // unknown revisions by then, so the last case is left for files stored without revisions.
  if (!rev || rev->empty() || file.value("rev", "") == *rev) return file;
  auto history = file.find("history");
  if (history == file.end() || !history->is_array()) return file;
  for (const auto& old : *history) {
    // A record is of use here only with its own list of blocks; one without it is passed over.
    if (old.is_object() && old.value("rev", "") == *rev && old.contains("blocks")) return old;
  }
  return file;
}

bool hasRevision(const json& file, const std::string& rev) {
  // The seeded readme has no "rev", so a request for "r7" of it passes here, and revisionRecord
  // then answers with the current content.
  if (!file.contains("rev")) return true;
  if (file.value("rev", "") == rev) return true;
  for (const auto& old : file.value("history", json::array())) {
    if (old.is_object() && old.value("rev", "") == rev) return true;
  }
  return false;
}

// The checks run in this order: the file exists, a preview is signed, the revision is known, the
// blocks are complete, the range fits. A probe stops after the third, so it reports refusals but
// says nothing of blocks or ranges.
RefReply download(RefCall& call) {
  const std::string path = normalised(call.filePath);
  json files = call.server.state("files");
  const auto key = refFindKey(files, path, call.request.parameter("path_type").value_or(""),
                              call.request.parameter("neid").value_or(""));
  if (!key || files[*key].value("is_dir", false)) return missingFile(path);
  const json& file = files[*key];
  const auto& request = call.request;
  if (request.parameter("op") == "preview") {
    const std::string word = call.server.state(kRefDownloadSignWordKey).is_string()
                                 ? call.server.state(kRefDownloadSignWordKey).get<std::string>()
                                 : std::string();
    // The account is that of the session's user, so the route depends on a session being there.
    auto account = call.server.account(call.session->user);
    // The signed text is timestamp, neid, user id and the state's word, joined by underscores:
    // "5_3_u1_w" for timestamp 5, neid 3, user u1 and word w. Its MD5 in hex must equal
    // "checksign". Order and separators matter, as the client has to build the same text.
    const std::string text = request.parameter("timestamp").value_or("") + "_" +
                             request.parameter("neid").value_or("") + "_" + account->userId + "_" +
                             word;
    const std::string expected =
        digest(EVP_md5(), {std::make_shared<const std::string>(text)});
    // While the state holds no word, every preview is refused, whatever signature it carries.
    if (word.empty() || request.parameter("checksign") != expected) {
      return RefReply::error(403, "checksign", "The download is not signed.");
    }
  }
  // A revision the file no longer has is refused, as the service does; a
  // blank one asks for the current content.
  if (const auto rev = request.parameter("rev"); rev && !rev->empty() && !hasRevision(file, *rev)) {
    return RefReply::error(404, "revision not found", *rev);
  }
  RefReply reply;
  if (request.parameter("probe") == "1") {
    reply.body = {{"allowed", true}, {"path", path}};
    return reply;
  }
  // An older revision sends its own content.
  const json& stored = revisionRecord(file, request.parameter("rev"));
  auto blocks = blocksOf(call.server, stored);
  // The size comes from the chosen revision's record, not from the current file, since the two can
  // differ in length.
  const long long size = stored.value("bytes", 0LL);
  // A reply never claims bytes it cannot send.
  long long held = 0;
  for (const auto& block : blocks.value_or(std::vector<std::shared_ptr<const RefBlob>>{})) {
    held += static_cast<long long>(block->size());
  }
  if (!blocks || held != size) return RefReply::error(500, "block missing", path);
  const auto range = request.header("Range");
  if (range) {
    // Once a Range header is sent, the second header must be there and repeat it exactly; a
    // missing one counts as different.
    if (request.header("x-vantorws-range") != range) {
      return RefReply::error(400, "invalid range", "The two range headers differ.");
    }
    auto parsed = parseRange(*range);
    // A start at or past the end cannot be served, so every range of an empty file gets 416. An
    // end past the last byte is fine and is cut back further down.
    if (!parsed || parsed->first > parsed->second || parsed->first >= size) {
      reply = RefReply::error(416, "invalid range", *range);
      // A 416 reply gives the full size with "*" in place of a range, so that the client can ask
      // again within bounds.
      reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      return reply;
    }
  }
  long long first = 0;
  // For an empty file this is -1, and the length worked out below comes to 0.
  long long last = size - 1;
  if (range) {
    // Parsed a second time, now without a test, because an unreadable range has already been
    // answered above. For the 11 bytes of "hello world", "bytes=6-20" becomes 6 to 10: status 206,
    // "bytes 6-10/11" and the body "world".
    auto parsed = parseRange(*range);
    first = parsed->first;
    last = std::min(parsed->second, size - 1);
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                    std::to_string(last) + "/" +
                                                    std::to_string(size));
  }
  // Only the asked range is joined from the blocks, never a whole large file.
  std::string body;
  body.reserve(static_cast<size_t>(std::max(0LL, last - first + 1)));
  long long position = 0;
  for (const auto& block : *blocks) {
    const long long begin = position;
    const long long end = position + static_cast<long long>(block->size());
    // Moved on before the skip below, so that blocks outside the range still count towards the
    // position of those after them.
    position = end;
    if (end <= first || begin > last) continue;
    // Offsets within this block, with the end exclusive. For range 2-5 over two blocks of 4 bytes,
    // the first gives 2 to 4 and the second 0 to 2, four bytes in all.
    const long long from = std::max(first, begin) - begin;
    const long long to = std::min(last + 1, end) - begin;
    if (!block->appendTo(body, static_cast<size_t>(from), static_cast<size_t>(to - from))) {
      return RefReply::error(500, "block missing", path);
    }
  }
  reply.rawBody = std::move(body);
  reply.contentType = "application/octet-stream";
  return reply;
}

// The state's rules of uploads, each only when a test sets it: file types
// refused anywhere, folders whose uploads go through an approval, a quota.
bool listed(const json& list, const std::string& value) {
  // A rule the state does not set is not a list, so it names nothing and refuses nothing.
  if (!list.is_array()) return false;
  for (const auto& item : list) {
    if (item.is_string() && item.get<std::string>() == value) return true;
  }
  return false;
}

// Checks the upload before any bytes are sent, against type, then folder, then size; the first
// rule that fails decides the reply. It stores nothing.
RefReply authUpload(RefCall& call) {
  const std::string type = call.request.parameter("file_type").value_or("");
  if (!type.empty() && listed(call.server.state(kRefUploadDeniedTypesKey), type)) {
    return RefReply::error(403, "file type not permitted", type);
  }
  // The whole path is compared, so a listed folder does not cover the folders below it.
  if (listed(call.server.state(kRefUploadApprovalFoldersKey), normalised(call.filePath))) {
    return RefReply::error(403, "approve destination no permitted", normalised(call.filePath));
  }
  const json quota = call.server.state(kRefUploadQuotaKey);
  if (quota.is_number() &&
      std::atoll(call.request.parameter("bytes").value_or("0").c_str()) > quota.get<long long>()) {
    return RefReply::error(403, "space not enough", call.request.parameter("bytes").value_or(""));
  }
  RefReply reply;
  json region = call.server.state(kRefUploadRegionKey);
  reply.body = {{"path", normalised(call.filePath)},
                {"bytes", call.request.parameter("bytes").value_or("")},
                {"region", region.is_string() ? region : json("")}};
  return reply;
}

RefReply previewLimit(RefCall& call) {
  json limit = call.server.state(kRefPreviewSizeLimitKey);
  // Without a limit in the state, 100 MiB applies, that is 104857600 bytes. A file of exactly the
  // limit may still be previewed.
  const long long bytesLimit = limit.is_number() ? limit.get<long long>() : 100LL << 20;
  const std::string neid = call.request.parameter("neid").value_or("");
  const json files = call.server.state("files");
  for (const auto& [path, file] : files.items()) {
    if (file.value("neid", "") != neid) continue;
    RefReply reply;
    reply.body = {{"checkSizeResult", file.value("bytes", 0LL) <= bytesLimit},
                  {"previewSizeLimit", bytesLimit}};
    return reply;
  }
  return RefReply::error(404, "file not found", neid);
}

RefReply packer(RefCall& call) {
  // Its row lets only a JSON object through.
  const json request = json::parse(call.request.parameter("json").value_or(""), nullptr, false);
  RefReply reply;
  reply.body = {{"path", normalised(call.filePath)}, {"request", request}};
  return reply;
}

// Bookmarks: "bookmarks" of the state, a list of {"id", "neid",
// "favorite_id", "type"}; favourite folders "favorites", {"id", "name"}.
json addBookmark(RefServer& server, const std::string& neid, const std::string& favoriteId,
                 const std::string& type) {
  // The id is taken before the list is updated, so the two updates follow one another and are not
  // nested.
  const std::string id = "b" + tokenFor(server, "next_bookmark");
  json bookmark = {{"id", id}, {"neid", neid}, {"favorite_id", favoriteId}, {"type", type}};
  server.updateState("bookmarks", [&](json& list) {
    // The list is made when the first bookmark is added; until then the state has none, and the
    // readers treat that as empty.
    if (!list.is_array()) list = json::array();
    list.push_back(bookmark);
    return json();
  });
  return bookmark;
}

// Works as addBookmark does, with a counter of its own. It returns the stored record, whose "id"
// createBookmark needs for the new bookmark.
json addFavorite(RefServer& server, const std::string& name) {
  json favorite = {{"id", "f" + tokenFor(server, "next_favorite")}, {"name", name}};
  server.updateState("favorites", [&](json& list) {
    if (!list.is_array()) list = json::array();
    list.push_back(favorite);
    return json();
  });
  return favorite;
}

// Removes the items whose key holds one of the values; answers how many.
size_t removeWhere(RefServer& server, const char* list, const char* key,
                   const std::vector<std::string>& values) {
  // Builds the list anew from the items that stay, in their old order, and takes the count from
  // the difference in size: five items of which two match leave three and answer 2. A list that
  // was never made answers 0. With no values, everything stays.
  return server
      .updateState(list,
                   [&](json& items) -> json {
                     if (!items.is_array()) return 0;
                     const size_t before = items.size();
                     json kept = json::array();
                     for (auto& item : items) {
                       if (std::find(values.begin(), values.end(), item.value(key, "")) ==
                           values.end())
                         kept.push_back(item);
                     }
                     items = kept;
                     return before - items.size();
                   })
      .get<size_t>();
}

// Splits at commas: "a,b" gives two parts. Empty text gives no parts at all, so a delete with an
// empty id removes nothing.
std::vector<std::string> splitText(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Start may equal the size, which happens after a trailing comma: "a," then gives "a" and a last
  // empty part.
  while (start <= text.size() && !text.empty()) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Cuts one page out of the whole list. Five items with offset 2 and limit 2 give items 2 and 3 and
// "has_more" true, as 4 is less than 5; offset 4 gives the last item and false. "total" counts the
// whole list, and the page goes out under two names.
RefReply page(const json& items, long long offset, long long limit) {
  json contents = json::array();
  for (long long i = offset; i < static_cast<long long>(items.size()) && i < offset + limit; ++i) {
    contents.push_back(items[static_cast<size_t>(i)]);
  }
  RefReply reply;
  reply.body = {{"contents", contents},
                {"content", contents},
                {"total", items.size()},
                {"has_more", offset + limit < static_cast<long long>(items.size())}};
  return reply;
}

RefReply listBookmarks(RefCall& call) {
  json all = call.server.state("bookmarks");
  const json files = call.server.state("files");
  json chosen = json::array();
  // With no favourite asked for, every bookmark is listed; otherwise those of that folder. The
  // page is cut after this choice, so "total" counts the chosen ones.
  const auto favorite = call.request.parameter("favorite_id");
  for (const auto& bookmark : all.is_array() ? all : json::array()) {
    if (!favorite || bookmark.value("favorite_id", "") == *favorite) {
      json item = bookmark;
      item["bookmark_id"] = bookmark.value("id", "");
      // The file's entry beside the bookmark's own fields.
      if (files.is_object()) {
        for (const auto& [path, file] : files.items()) {
          if (file.value("neid", "") != bookmark.value("neid", "")) continue;
          json entry = entryJSON(path, file);
          // The bookmark's fields are laid over the file's entry, so where both have a key, the
          // bookmark's value is the one sent. A bookmark whose file is gone is listed with its own
          // fields alone.
          entry.update(item);
          item = entry;
          break;
        }
      }
      chosen.push_back(item);
    }
  }
  return page(chosen, std::atoll(call.request.parameter("offset").value_or("0").c_str()),
              std::atoll(call.request.parameter("limit").value_or("0").c_str()));
}

// Adds a bookmark, on request together with a new folder for it. That folder is made first, since
// the bookmark must hold its id, which then replaces any "favorite_id" that was sent. A missing
// name is refused before anything is stored.
RefReply createBookmark(RefCall& call) {
  const auto& request = call.request;
  std::string favoriteId = request.parameter("favorite_id").value_or("");
  if (request.parameter("need_create_favorite") == "true") {
    const std::string name = request.parameter("name").value_or("");
    if (name.empty()) return RefReply::error(400, "invalid name", "name");
    favoriteId = addFavorite(call.server, name)["id"];
  }
  RefReply reply;
  reply.body = addBookmark(call.server, request.parameter("neid").value_or(""), favoriteId, "0");
  return reply;
}

// The count may be 0: deleting something that is not there is a success, not an error.
RefReply removed(size_t count) {
  RefReply reply;
  reply.body = {{"deleted", count}};
  return reply;
}

// Any change but "delete" is a rename. An unknown id gives a count of 0 for a delete but 404 for a
// rename. Deleting a folder touches "favorites" alone; the bookmarks in it stay and keep their
// "favorite_id".
RefReply favoriteChange(RefCall& call, const std::string& change) {
  const std::string id = call.request.parameter("id").value_or("");
  if (change == "delete") return removed(removeWhere(call.server, "favorites", "id", {id}));
  json found = call.server.updateState("favorites", [&](json& list) -> json {
    // The stored list itself, not a copy of it.
    if (!list.is_array()) return json();
    for (auto& item : list) {
      if (item.value("id", "") != id) continue;
      item["name"] = call.request.parameter("name").value_or("");
      return item;
    }
    return json();
  });
  // Null means that no item had the id, or that there is no list yet; a renamed item comes back as
  // an object.
  if (found.is_null()) return RefReply::error(404, "favorite not found", id);
  RefReply reply;
  reply.body = found;
  return reply;
}

// Creates one bookmark for each item of the JSON list and answers with the records in the same
// order. An item needs a text "neid" and a "type"; these bookmarks belong to no favourite folder.
RefReply batchCreateBookmarks(RefCall& call) {
  json items = json::parse(call.request.parameter("json").value_or(""), nullptr, false);
  if (!items.is_array()) return RefReply::error(400, "invalid json", "json");
  json created = json::array();
  for (const auto& item : items) {
    if (!item.is_object() || !item.value("neid", json()).is_string() || !item.contains("type")) {
      return RefReply::error(400, "invalid json", "json");
    }
    // dump() writes the number 0 as the text "0", the form that listUserBookmarks compares with
    // its "type" parameter. A type sent as JSON text would keep its quotes.
    created.push_back(addBookmark(call.server, item["neid"], "", item["type"].dump()));
  }
  RefReply reply;
  reply.body = created;
  return reply;
}

// The private deployment's bookmark pages, from page 0: each bookmark with
// its file's entry as "snapshot" (none once the file is gone) and the
// number held as "total_size".
RefReply listUserBookmarks(RefCall& call) {
  json all = call.server.state("bookmarks");
  const json files = call.server.state("files");
  json chosen = json::array();
  const std::string type = call.request.parameter("type").value_or("");
  for (const auto& bookmark : all.is_array() ? all : json::array()) {
    if (bookmark.value("type", "") != type) continue;
    json item = bookmark;
    const std::string neid = bookmark.value("neid", "");
    item["uid"] = bookmark.value("uid", "");
    item["ctime"] = bookmark.value("ctime", "2026-01-05 09:30:00");
    // Until a file is found the neid serves as the title, so a bookmark whose file is gone still
    // has one. A file that is found replaces it with its path.
    item["title"] = bookmark.value("title", neid);
    if (files.is_object()) {
      for (const auto& [path, file] : files.items()) {
        if (file.value("neid", "") != neid) continue;
        item["snapshot"] = entryJSON(path, file);
        item["title"] = path;
        // A file keeps one date, whichever list shows it.
        item["ctime"] = item["snapshot"]["modified"];
        break;
      }
    }
    chosen.push_back(item);
  }
  const long long size = std::atoll(call.request.parameter("n").value_or("0").c_str());
  // Pages count from 0, so p=2 with n=10 starts at item 20. A negative page is treated as page 0,
  // which keeps the start within the list.
  const long long index = std::max(0LL, std::atoll(call.request.parameter("p").value_or("0").c_str()));
  RefReply reply = page(chosen, index * size, size);
  reply.body["total_size"] = chosen.size();
  return reply;
}

// Builds one row of the table. The last argument is for routes whose body is file content, so that
// their parameters have to come in the query.
RefEndpoint fileRow(std::string name, std::string method, std::string path, bool takesFilePath,
                std::vector<RefParameter> parameters, RefReplyHandler reply,
                bool parametersInQuery = false) {
  RefEndpoint endpoint;
  endpoint.name = std::move(name);
  endpoint.method = std::move(method);
  endpoint.path = std::move(path);
  endpoint.takesFilePath = takesFilePath;
  endpoint.parameters = std::move(parameters);
  endpoint.reply = std::move(reply);
  endpoint.parametersInQuery = parametersInQuery;
  return endpoint;
}

}  // namespace

// Makes fileRow, which is private to this source file, available to code elsewhere, so that all
// rows are built alike.
RefEndpoint refEndpointRow(std::string name, std::string method, std::string path,
                           bool takesFilePath, std::vector<RefParameter> parameters,
                           RefReplyHandler reply, bool parametersInQuery) {
  return fileRow(std::move(name), std::move(method), std::move(path), takesFilePath,
                 std::move(parameters), std::move(reply), parametersInQuery);
}

// Joins the whole content in memory. None is returned for an unknown path, a folder, a block that
// is not held and a failed read, so the caller cannot tell these apart; an empty file gives an
// empty text instead.
std::optional<std::string> refFileContent(const RefServer& server, const std::string& path,
                                          const std::string& space) {
  json files = server.state("files");
  const auto key = refFindKey(files, path, space);
  if (!key || files[*key].value("is_dir", false)) return std::nullopt;
  auto blocks = blocksOf(server, files[*key]);
  if (!blocks) return std::nullopt;
  std::string content;
  for (const auto& block : *blocks) {
    if (!block->appendTo(content)) return std::nullopt;
  }
  return content;
}

// Sets up the starting tree: two folders and one file of 11 bytes. The file has no revision
// fields, so a download accepts any "rev" for it, and its first replacement becomes "r2" with the
// seeded entry as its history.
void refSeedFileTree(RefServer& server) {
  // Held as a block like an upload's, so that the file downloads as its
  // size says; not counted among the uploads' blocks.
  auto demo = std::make_shared<const std::string>("hello world");
  const std::string hash = digest(EVP_sha256(), {demo});
  server.setBlob(blockKey(hash), demo);
  server.setState("files", {
                               {"/", {{"neid", "1"}, {"is_dir", true}, {"bytes", 0}}},
                               {"/Documents", {{"neid", "2"}, {"is_dir", true}, {"bytes", 0}}},
                               {"/readme.txt",
                                {{"neid", "3"},
                                 {"is_dir", false},
                                 {"bytes", demo->size()},
                                 {"blocks", json::array({hash})},
                                 {"hash", contentHash(*demo)}}},
                           });
}

// Counts distinct blocks, as the record is keyed by hash; uploading the same block twice counts
// once.
size_t refBlockCount(const RefServer& server) {
  json blocks = server.state("stored_blocks");
  return blocks.is_object() ? blocks.size() : 0;
}

std::string refSHA256(const std::string& bytes) {
  return digest(EVP_sha256(), {std::make_shared<const std::string>(bytes)});
}

std::optional<std::pair<long long, long long>> refParseRange(const std::string& range) {
  return parseRange(range);
}

// Gives the same hash that an upload of these bytes gets, whatever blocks it is cut into, so it
// can be compared with an entry's "hash".
std::string refContentHash(const std::string& bytes) {
  return contentHash(bytes);
}

// Appends the rows to the given table and leaves what it already holds. The rows also guard the
// handlers: several handlers read a parameter without a fallback or parse it without a check
// because the row has demanded it.
void addFileEndpoints(std::vector<RefEndpoint>& table) {
  // The 32 hex digits of "checksign" are the length of the MD5 that download compares it with.
  const std::vector<RefParameter> downloadParameters = {{"prefix_neid", P::Optional},
                                                        {"rev", P::Optional},
                                                        {"path_type", P::Optional},
                                                        {"from", P::Optional},
                                                        {"neid", P::Optional},
                                                        {"op", P::Optional, V::oneOf({"preview"})},
                                                        {"timestamp", P::Optional, V::count()},
                                                        {"checksign", P::Optional, V::hex(32)},
                                                        {"confirm", P::Optional, V::oneOf({"yes"})},
                                                        {"probe", P::Optional, V::oneOf({"1"})}};
  // The hash query before the commit: the same path without a file path.
  table.push_back(fileRow("chunked.query_hash", "POST", "/commit_chunked_upload/commit/datahalvex",
                          false, {{"hashes[]", P::Required, kBlockHash}}, queryHash));
  // Same method and path as the hash query above; what sets the two apart is that this row takes a
  // file path. "hashes[]" is optional because an empty file has no blocks.
  table.push_back(fileRow("chunked.commit", "POST", "/commit_chunked_upload/commit/datahalvex",
                          true,
                          {{"overwrite", P::Required, V::boolean()},
                           {"parent_rev", P::Present},
                           {"is_file_commit", P::Required, V::oneOf({"true"})},
                           {"path_type", P::Present},
                           {"from", P::Present},
                           {"prefix_neid", P::Present},
                           {"bytes", P::Required, V::count()},
                           {"hashes[]", P::Optional, kBlockHash},
                           {"op_type", P::Optional}},
                          commit));
  RefEndpoint blockRow = fileRow("chunked_upload", "POST", "/chunked_upload", false,
                                 // Each block is an upload of its own, from its start.
                                 {{"upload_id", P::Required},
                                  {"hash", P::Required, kBlockHash},
                                  {"offset", P::Required, V::oneOf({"0"})}},
                                 uploadBlock, true);
  // Lets a large body arrive as a blob already kept; uploadBlock has a branch for each form.
  blockRow.takesStoredBody = true;
  table.push_back(std::move(blockRow));
  table.push_back(
      fileRow("dl_router", "GET", "/dl_router/datahalvex", true, downloadParameters, download));
  table.push_back(fileRow("packer_router", "POST", "/packer_router/datahalvex", true,
                          {{"json", P::Required, V::jsonObject()}}, packer));
  table.push_back(
      fileRow("files.put", "POST", "/files/datahalvex", true,
              {{"path_type", P::Required}, {"from", P::Present}, {"parent_rev", P::Optional}},
              putFile, true));
  // The current pre-check sends every key, absent values empty; the older
  // one the size and the folder's keys that it has.
  table.push_back(fileRow("fileops.auth_upload", "GET", "/fileops/auth_upload/datahalvex", true,
                          {{"bytes", P::Required, V::count()},
                           {"path_type", P::Present},
                           {"from", P::Present},
                           {"prefix_neid", P::Present},
                           {"file_type", P::Present},
                           {"nsid", P::Present}},
                          authUpload));
  table.push_back(fileRow("fileops.auth_upload", "GET", "/fileops/auth_upload/datahalvex", true,
                          {{"bytes", P::Required, V::count()},
                           {"path_type", P::Optional},
                           {"from", P::Optional},
                           {"prefix_neid", P::Optional}},
                          authUpload));
  table.push_back(fileRow("metadata.preview_limit", "GET", "/metadata/preview/limit", false,
                      {{"neid", P::Required}, {"nsid", P::Required}, {"rev", P::Optional}},
                      previewLimit));

  table.push_back(fileRow("bookmark.list", "GET", "/bookmark/list", false,
                      {{"limit", P::Required}, {"offset", P::Required}, {"favorite_id", P::Optional}},
                      listBookmarks));
  table.push_back(fileRow("bookmark.create", "POST", "/bookmark/create", false,
                          {{"neid", P::Present},
                           {"favorite_id", P::Optional},
                           {"need_create_favorite", P::Optional, V::boolean()},
                           {"name", P::Optional}},
                          createBookmark));
  table.push_back(fileRow("bookmark.delete_by_neid", "POST", "/bookmark/delete_by_neid", false,
                      {{"neid", P::Required}}, [](RefCall& call) {
                        // The row requires the neid, so it is read without a fallback. Every
                        // bookmark of that file goes, in whichever favourite folder it is.
                        return removed(removeWhere(call.server, "bookmarks", "neid",
                                                   {*call.request.parameter("neid")}));
                      }));
  table.push_back(fileRow("favorite.create", "POST", "/favorite/create", false, {{"name", P::Present}},
                      [](RefCall& call) {
                        RefReply reply;
                        reply.body = addFavorite(call.server, *call.request.parameter("name"));
                        return reply;
                      }));
  table.push_back(fileRow("favorite.update", "POST", "/favorite/update", false,
                      {{"id", P::Required}, {"name", P::Present}},
                      [](RefCall& call) { return favoriteChange(call, "update"); }));
  table.push_back(fileRow("favorite.delete", "POST", "/favorite/delete", false, {{"id", P::Required}},
                      [](RefCall& call) { return favoriteChange(call, "delete"); }));
  // Takes a finished row and returns it marked for the private edition. Rows that do not pass
  // through here keep the edition a RefEndpoint starts with.
  auto privateRow = [](RefEndpoint endpoint) {
    endpoint.edition = RefEdition::Private;
    return endpoint;
  };
  table.push_back(
      privateRow(fileRow("user.bookmark.batch_create", "POST", "/user/bookmark/batch_create", false,
                         {{"json", P::Required, V::jsonArray()}}, batchCreateBookmarks)));
  table.push_back(privateRow(fileRow("user.bookmark.delete", "GET", "/user/bookmark/delete", false,
                                     {{"id", P::Present, V::joined(V::text())}}, [](RefCall& call) {
                                       // Several ids may come in one parameter, joined by commas.
                                       // The count tells how many bookmarks were found and
                                       // removed, which can be fewer than the ids sent.
                                       return removed(
                                           removeWhere(call.server, "bookmarks", "id",
                                                       splitText(*call.request.parameter("id"))));
                                     })));
  table.push_back(privateRow(fileRow("user.bookmark.list", "GET", "/user/bookmark/list", false,
                                     {{"type", P::Required, V::count()},
                                      {"p", P::Required, V::count()},
                                      {"n", P::Required, V::count()},
                                      {"order", P::Optional},
                                      {"sort", P::Optional}},
                                     listUserBookmarks)));
}

}  // namespace qktest

namespace qktest {

// Puts a file into the tree without a request, for example from a test. It goes by the plain path
// and replaces an existing file without asking for "overwrite" or a parent revision. None is
// returned when the path is the root or a folder, or when its parent is not a folder.
std::optional<json> refStoreFile(RefServer& server, const std::string& path,
                                 const std::string& content) {
  auto bytes = std::make_shared<const std::string>(content);
  const std::string hash = digest(EVP_sha256(), {bytes});
  // The pointer is given up here; the size and the content hash below are taken from the content
  // that was passed in.
  storeBlock(server, hash, std::move(bytes));
  const std::string parent = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
  json stored = server.updateState("files", [&](json& files) -> json {
    if (path == "/" || !files.contains(parent) || !files[parent].value("is_dir", false)) return {};
    int revIndex = 1;
    // Taken before the entry is added, by the same count as in writeFile. For an existing file it
    // is just the fallback, as the old neid is kept.
    std::string neid = std::to_string(1000 + files.size());
    json history = json::array();
    if (files.contains(path)) {
      if (files[path].value("is_dir", false)) return {};
      revIndex = files[path].value("rev_index", 1) + 1;
      neid = files[path].value("neid", neid);
      history = refHistoryAfter(files[path]);
    }
    // A new revision stays in its space and keeps its rights; a new file
    // takes its folder's, as an upload does.
    const json& spaceFrom = files.contains(path) ? files[path] : files[parent];
    // Copies, not references: for an existing file the source is the very entry that the
    // assignment below replaces, and its space and rights would be lost with it.
    const json space = spaceFrom.value("path_type", json());
    const json rights = spaceFrom.value("access_mode", json());
    files[path] = {{"neid", neid},
                   {"is_dir", false},
                   {"bytes", content.size()},
                   {"blocks", json::array({hash})},
                   {"hash", refContentHash(content)},
                   {"rev", "r" + std::to_string(revIndex)},
                   {"rev_index", revIndex}};
    // Added after the assignment, which builds the entry anew and drops all keys it does not name.
    if (!history.empty()) files[path]["history"] = history;
    if (space.is_string()) files[path]["path_type"] = space;
    if (!rights.is_null()) files[path]["access_mode"] = rights;
    return files[path];
  });
  if (stored.is_null()) return std::nullopt;
  return entryJSON(path, stored);
}

// Gives the history for the entry that takes the place of this one, oldest first: replacing r1
// gives [r1], and replacing r2 gives [r1, r2]. Call it before the old entry is overwritten.
json refHistoryAfter(const json& replaced) {
  json history = replaced.value("history", json::array());
  json previous = replaced;
  // The old entry's own history is taken out of the copy, as it is already in the list. Otherwise
  // each revision would carry all earlier ones inside it again. The blocks stay in the copy, and
  // revisionRecord needs them to serve that revision.
  previous.erase("history");
  history.push_back(previous);
  return history;
}

}  // namespace qktest
