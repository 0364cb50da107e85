/*
 * Starts servers by forking, writes a pseudo-random source file, and sends and fetches it over one
 * libcurl handle. The caller forks its servers before starting threads, then gives a ServerProcess
 * to Curl, which keeps a reference to it, so that record must outlive the Curl object. An upload
 * has to come before a download, because the commit's answer supplies the neid and revision that
 * the download's URL needs. Transfer and set-up errors are not returned: they end the process
 * through fail.
 */
#pragma once

// What the transfer benchmarks share: reference servers in child processes,
// the source file, and the anchor, libcurl's easy interface sending and
// fetching the same blocks with the same requests.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "foundation/values/QKFormEncoding.h"
#include "platform/foundation/Json.h"

namespace qkbench {

namespace fs = std::filesystem;

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

// On Linux ru_maxrss is in KiB and is a high-water mark: it never falls during the life of the
// process, so a smaller run has to be measured before a larger one. Child processes are not
// counted.
inline long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A reference server in a child process: it opens a session, tells its port
// and the session, and stops when the pipe to it closes.
struct ServerProcess {
  pid_t pid = -1;
  int control = -1;
  std::string base;
  std::string session;
  std::string csrf;

  // The pipe is closed first because the child leaves its loop only at end of file; waiting first
  // would hang. Setting pid to -1 makes a second call on this object do nothing, but a copy made
  // earlier keeps its own pid, so stop only one of them.
  void stop() {
    if (pid < 0) return;
    close(control);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// The write ends of the pipes to the servers made so far: a later child
// must not hold them, or an earlier server would never see its pipe close.
inline std::vector<int>& controlPipes() {
  static std::vector<int> pipes;
  return pipes;
}

// `Server` is the reference server's class, named by the caller so that
// this header includes none of it.
template <class Server>
ServerProcess forkServer() {
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) fail("no pipe");
  const pid_t pid = fork();
  if (pid < 0) fail("no fork");
  if (pid == 0) {
    for (int fd : controlPipes()) close(fd);
    // The child must drop its own copy of the write end as well, or its read below would never see
    // end of file.
    close(toChild[1]);
    close(fromChild[0]);
    int code = 1;
    {
      // The inner scope destroys the server before _exit, which runs no destructors.
      Server server;
      if (server.start()) {
        const auto session = server.openSession("demo");
        // Port, session and token are separated by blanks, and the parent splits them at blanks,
        // so none of them may contain one.
        const std::string line =
            std::to_string(server.port()) + " " + session.id + " " + session.csrf + "\n";
        if (write(fromChild[1], line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
          char byte;
          while (read(toChild[0], &byte, 1) > 0) {
          }
          code = 0;
        }
        server.stop();
      }
    }
    // Unlike exit, this does not run the parent's exit handlers or flush the child's copy of the
    // parent's stdio buffers a second time.
    _exit(code);
  }
  close(toChild[0]);
  // With the parent's copy closed, a child that ends without writing its line gives end of file
  // here instead of an endless wait.
  close(fromChild[1]);
  std::string line;
  char c;
  while (read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
  close(fromChild[0]);
  ServerProcess server;
  server.pid = pid;
  server.control = toChild[1];
  controlPipes().push_back(toChild[1]);
  char session[256] = {0};
  char csrf[256] = {0};
  int port = 0;
  // The width 255 leaves room for the closing zero. A server that did not start sends no line, so
  // fewer than three fields are read.
  if (std::sscanf(line.c_str(), "%d %255s %255s", &port, session, csrf) != 3) fail("no server");
  server.base = "http://127.0.0.1:" + std::to_string(port);
  server.session = session;
  server.csrf = csrf;
  return server;
}

// Different bytes in every block, so that every block is sent. On the disk
// before it returns, so that the writing back does not fall on the first
// side timed.
inline void writeSource(const fs::path& file, size_t size) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) fail("cannot write " + file.string());
  // 131072 words of 8 bytes make 1 MiB a turn; a file of 2.5 MiB is written as 1, 1 and 0.5 MiB.
  std::vector<uint64_t> chunk(1 << 17);
  // The start must not be zero, since shifts and XORs would then give only zeros. The state
  // carries on from chunk to chunk, and being fixed it gives the same file every time.
  uint64_t state = 0x9e3779b97f4a7c15ull;
  for (size_t written = 0; written < size;) {
    for (auto& word : chunk) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const size_t length = std::min(size - written, chunk.size() * sizeof(uint64_t));
    if (std::fwrite(chunk.data(), 1, length, out) != length) fail("cannot write " + file.string());
    written += length;
  }
  // The order matters: fflush passes stdio's buffer to the kernel, and only then can fsync put all
  // of it on the disk.
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) fail("cannot write " + file.string());
  std::fclose(out);
}

inline bool sameFiles(const fs::path& a, const fs::path& b) {
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (left.gcount() != right.gcount() ||
        !std::equal(x.begin(), x.begin() + left.gcount(), y.begin())) {
      return false;
    }
  }
  // A read that meets the end sets eof and stops the loop, after its partial chunk has been
  // compared. A file that could not be opened never reaches eof, so the answer is false.
  return left.eof() && right.eof();
}

inline size_t appendTo(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// libcurl passes a size of 1, so the item count fwrite returns is also the byte count; a short
// write therefore makes the transfer fail.
inline size_t writeTo(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

// The anchor: the same requests through one libcurl easy handle (one kept
// connection), the block hashes given, or asked for block by block as each
// block is sent.
class Curl {
 public:
  Curl(const ServerProcess& server, std::string regionHost)
      : server_(server), regionHost_(std::move(regionHost)), easy_(curl_easy_init()) {
    curl_easy_setopt(easy_, CURLOPT_COOKIE, ("X-VANTOR-SESS-ID=" + server.session).c_str());
  }
  ~Curl() { curl_easy_cleanup(easy_); }

  using BlockHash = std::function<std::string(size_t index)>;

  void upload(const fs::path& file,
              const std::string& path,
              size_t blockSize,
              const std::vector<std::string>& hashes) {
    upload(file, path, blockSize, [&](size_t index) { return hashes.at(index); });
  }

  void upload(const fs::path& file,
              const std::string& path,
              size_t blockSize,
              const BlockHash& hashOf) {
    std::ifstream in(file, std::ios::binary);
    const auto size = static_cast<int64_t>(fs::file_size(file));
    std::vector<char> block(blockSize);
    const std::string csrf = "&S=" + qk_formEncodedValue(server_.csrf);
    std::string commitForm =
        "overwrite=false&parent_rev=&is_file_commit=true&path_type=ent"
        "&from=&prefix_neid=&bytes=" +
        std::to_string(size);
    size_t index = 0;
    for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(blockSize), ++index) {
      // The last block may be shorter: 10 MiB in blocks of 4 MiB goes as 4, 4 and 2, with indexes
      // 0 to 2.
      const size_t length = std::min<size_t>(blockSize, static_cast<size_t>(size - offset));
      in.read(block.data(), static_cast<std::streamsize>(length));
      if (!in) fail("cannot read " + file.string());
      const std::string hash = hashOf(index);
      commitForm += "&hashes%5B%5D=" + hash;
      Json query = post(regionHost_ + "/v2/commit_chunked_upload/commit/datahalvex",
                        "hashes%5B%5D=" + hash + csrf, true);
      if (!query.is_object() || !query.contains("needed_block")) fail("curl: hash query refused");
      // An empty list means the server already holds this block. Its hash is in the commit form by
      // now, so only the sending is skipped.
      if (query["needed_block"].empty()) continue;
      const std::string url =
          regionHost_ + "/v2/chunked_upload?upload_id=" + query["upload_id"].get<std::string>() +
          "&hash=" + hash + "&offset=0" + csrf;
      if (post(url, std::string_view(block.data(), length), false).value("success", false) !=
          true) {
        fail("curl: block refused");
      }
    }
    Json committed = post(regionHost_ + "/v2/commit_chunked_upload/commit/datahalvex" + path,
                          commitForm + csrf, true);
    if (!committed.contains("metadata")) fail("curl: commit refused");
    neid_ = committed["metadata"].value("neid", "");
    rev_ = committed["metadata"].value("rev", "");
  }

  void download(const std::string& path, int64_t size, size_t blockSize, const fs::path& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) fail("cannot write " + file.string());
    const std::string url = server_.base + "/v2/dl_router/datahalvex" + path + "?rev=" + rev_ +
                            "&path_type=ent&from=&neid=" + neid_ +
                            "&S=" + qk_formEncodedValue(server_.csrf);
    // A reset clears the options but keeps the open connection. One is enough here, since only the
    // range headers change between requests.
    curl_easy_reset(easy_);
    curl_easy_setopt(easy_, CURLOPT_COOKIE, ("X-VANTOR-SESS-ID=" + server_.session).c_str());
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &writeTo);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, out);
    for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(blockSize)) {
      // Both ends of a range are inclusive, hence the - 1: 10 bytes in blocks of 4 are asked for
      // as 0-3, 4-7 and 8-9.
      const int64_t last = std::min<int64_t>(offset + static_cast<int64_t>(blockSize), size) - 1;
      const std::string range = "bytes=" + std::to_string(offset) + "-" + std::to_string(last);
      curl_slist* headers = curl_slist_append(nullptr, ("Range: " + range).c_str());
      headers = curl_slist_append(headers, ("x-vantorws-range: " + range).c_str());
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
      const CURLcode code = curl_easy_perform(easy_);
      long status = 0;
      curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
      curl_slist_free_all(headers);
      // Only 206 will do: a 200 would mean the whole file had been written in place of one range.
      if (code != CURLE_OK || status != 206) fail("curl: range refused");
    }
    std::fclose(out);
  }

 private:
  Json post(const std::string& url, std::string_view body, bool form) {
    std::string answer;
    // Clears what the last request left behind, such as a download's write target. The cookie goes
    // too, so it is set again.
    curl_easy_reset(easy_);
    curl_easy_setopt(easy_, CURLOPT_COOKIE, ("X-VANTOR-SESS-ID=" + server_.session).c_str());
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    // Not copied by libcurl, so the caller's bytes must stay in place until curl_easy_perform
    // returns.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &answer);
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    // libcurl labels a POST body as a form by default; the empty header removes that label for raw
    // block bytes.
    if (!form) headers = curl_slist_append(headers, "Content-Type:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(easy_);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) fail(std::string("curl: ") + curl_easy_strerror(code));
    return Json::parse(answer, nullptr, false);
  }

  const ServerProcess& server_;
  std::string regionHost_;
  CURL* easy_;
  std::string neid_;
  std::string rev_;
};

}  // namespace qkbench
