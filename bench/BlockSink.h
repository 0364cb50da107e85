#pragma once

// A server that cannot hold a transfer back: it answers the endpoints the
// transfer engine uses (the hash query, the block upload, the commit, the
// metadata before a download, the region, ranged reads) and keeps nothing of
// what it takes. Block bodies are thrown away in the kernel (MSG_TRUNC), a
// file's content is a pattern made once and sent from where it lies, so a
// file of any size costs the sink its name and size alone.
//
// Every file reads as the same content: byte i is pattern()[i % size]. The
// pattern's length is odd, so that blocks of a power-of-two size all differ.
// The benchmarks write their source files with writePatternFile(), so that
// what comes back equals what went up.
//
// Shaped like the reference server (start, openSession, port, stop) so that
// qkbench::forkServer<BlockSink>() runs it in a child process of its own.
// SINK_TRACE=1 in the environment prints each request it answers.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qkbench {

class BlockSink {
 public:
  static constexpr size_t kPatternSize = (size_t{16} << 20) + 12345;

  struct Session {
    std::string id;
    std::string csrf;
  };

  static const std::vector<char>& pattern() {
    static const std::vector<char> bytes = [] {
      std::vector<char> made(kPatternSize);
      uint64_t state = 0x9e3779b97f4a7c15ull;
      for (size_t i = 0; i < made.size(); i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(made.data() + i, &state, std::min<size_t>(8, made.size() - i));
      }
      return made;
    }();
    return bytes;
  }

  // The sink's content of `size` bytes, on the disk before it returns.
  static bool writePatternFile(const std::string& file, size_t size) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const auto& bytes = pattern();
    bool ok = true;
    for (size_t written = 0; ok && written < size;) {
      const size_t length = std::min(size - written, bytes.size());
      ok = std::fwrite(bytes.data(), 1, length, out) == length;
      written += length;
    }
    ok = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0 && ok;
    return std::fclose(out) == 0 && ok;
  }

  BlockSink() = default;
  ~BlockSink() { stop(); }

  bool start() {
    pattern();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return false;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
    return true;
  }

  void stop() {
    if (listener_ < 0) return;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    listener_ = -1;
    if (acceptor_.joinable()) acceptor_.join();
  }

  // Any session will do: the sink checks no cookie.
  Session openSession(const std::string&) { return {"sink-session", "sink-csrf"}; }
  int port() const { return port_; }

 private:
  struct Request {
    std::string method;
    std::string path;  // without the query
    std::string query;
    std::string range;
    size_t contentLength = 0;
    bool chunked = false;
    bool expectsContinue = false;
  };

  void serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      // The connections end with the process: nothing here outlives the run.
      std::thread([this, connection] { answer(connection); }).detach();
    }
  }

  static std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

  static std::optional<Request> parseHead(std::string_view head) {
    Request request;
    size_t lineEnd = head.find("\r\n");
    const std::string_view first = head.substr(0, lineEnd);
    const size_t space = first.find(' ');
    const size_t second = first.find(' ', space + 1);
    if (space == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    request.method = std::string(first.substr(0, space));
    const std::string_view target = first.substr(space + 1, second - space - 1);
    const size_t mark = target.find('?');
    request.path = std::string(target.substr(0, mark));
    if (mark != std::string_view::npos) request.query = std::string(target.substr(mark + 1));
    while (lineEnd != std::string_view::npos && lineEnd + 2 < head.size()) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string_view line = head.substr(start, lineEnd - start);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string name = lower(line.substr(0, colon));
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      if (name == "content-length")
        request.contentLength = std::strtoull(std::string(value).c_str(), nullptr, 10);
      else if (name == "transfer-encoding")
        request.chunked = lower(value).find("chunked") != std::string::npos;
      else if (name == "range")
        request.range = std::string(value);
      else if (name == "expect")
        request.expectsContinue = lower(value) == "100-continue";
    }
    return request;
  }

  // The values of `key` in a form or query, the key as sent ("hashes[]" may
  // come as it is or as "hashes%5B%5D").
  static std::vector<std::string> values(std::string_view form, std::string_view key) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= form.size()) {
      size_t end = form.find('&', start);
      if (end == std::string_view::npos) end = form.size();
      const std::string_view pair = form.substr(start, end - start);
      const size_t equals = pair.find('=');
      if (equals != std::string_view::npos && pair.substr(0, equals) == key) {
        found.emplace_back(pair.substr(equals + 1));
      }
      start = end + 1;
    }
    return found;
  }

  static std::string decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        out +=
            static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
        i += 2;
      } else {
        out += text[i] == '+' ? ' ' : text[i];
      }
    }
    return out;
  }

  static bool sendAll(int connection, const char* data, size_t length) {
    while (length > 0) {
      const ssize_t sent = ::send(connection, data, length, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      length -= static_cast<size_t>(sent);
    }
    return true;
  }

  static bool reply(int connection, int status, const std::string& body) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    std::string text =
        "HTTP/1.1 " + std::to_string(status) + " " + reason +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    return sendAll(connection, text.data(), text.size());
  }

  std::string entry(const std::string& path, long long bytes) {
    return "{\"path\":\"" + path + "\",\"neid\":\"1001\",\"nsid\":\"1\",\"path_type\":\"ent\"," +
           "\"from\":\"\",\"prefix_neid\":\"\",\"rev\":\"r1\",\"rev_index\":1,\"hash\":\"\"," +
           "\"bytes\":" + std::to_string(bytes) + ",\"size\":\"" + std::to_string(bytes) +
           " bytes\",\"is_dir\":false,\"is_deleted\":false,\"access_mode\":\"edit\"," +
           "\"creator\":\"Demo\",\"modified\":\"2024-01-01 00:00:00\"}";
  }

  // The file's bytes [first, last] from the pattern, straight from it.
  static bool sendRange(int connection, long long first, long long last) {
    const auto& bytes = pattern();
    auto at = static_cast<size_t>(first % static_cast<long long>(bytes.size()));
    auto left = static_cast<size_t>(last - first + 1);
    while (left > 0) {
      const size_t length = std::min(left, bytes.size() - at);
      if (!sendAll(connection, bytes.data() + at, length)) return false;
      left -= length;
      at = 0;
    }
    return true;
  }

  bool download(int connection, const Request& request, const std::string& path) {
    long long size = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      const auto known = sizes_.find(path);
      if (known == sizes_.end()) return reply(connection, 404, "{\"code\":\"file not found\"}");
      size = known->second;
    }
    long long first = 0;
    long long last = size - 1;
    int status = 200;
    if (!request.range.empty()) {
      if (std::sscanf(request.range.c_str(), "bytes=%lld-%lld", &first, &last) != 2 ||
          first > last || first >= size) {
        return reply(connection, 400, "{\"code\":\"invalid range\"}");
      }
      last = std::min(last, size - 1);
      status = 206;
    }
    std::string head = "HTTP/1.1 " + std::to_string(status) +
                       (status == 206 ? " Partial Content" : " OK") +
                       "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(last - first + 1) + "\r\n";
    if (status == 206) {
      head += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
              std::to_string(size) + "\r\n";
    }
    head += "\r\n";
    return sendAll(connection, head.data(), head.size()) && sendRange(connection, first, last);
  }

  bool route(int connection, const Request& request, const std::string& form) {
    if (std::getenv("SINK_TRACE")) {
      std::fprintf(stderr, "sink: %s %s?%s range=%s form=%.200s\n", request.method.c_str(),
                   request.path.c_str(), request.query.c_str(), request.range.c_str(),
                   form.c_str());
    }
    static constexpr std::string_view kCommit = "/v2/commit_chunked_upload/commit/datahalvex";
    static constexpr std::string_view kDownload = "/v2/dl_router/datahalvex";
    static constexpr std::string_view kMetadata = "/v2/metadata/datahalvex";
    const std::string_view path = request.path;
    if (path == kCommit) {
      std::string list;
      auto hashes = values(form, "hashes%5B%5D");
      for (auto& hash : values(form, "hashes[]")) hashes.push_back(std::move(hash));
      for (const auto& hash : hashes) {
        list += (list.empty() ? "\"" : ",\"") + hash + "\"";
      }
      return reply(connection, 200,
                   "{\"upload_id\":\"up" + std::to_string(++uploads_) + "\",\"needed_block\":[" +
                       list + "]}");
    }
    if (path.starts_with(kCommit)) {
      const std::string file(path.substr(kCommit.size()));
      const auto bytes = values(form, "bytes");
      const long long size = bytes.empty() ? 0 : std::atoll(bytes.front().c_str());
      {
        std::lock_guard<std::mutex> hold(lock_);
        sizes_[file] = size;
      }
      return reply(connection, 200, "{\"metadata\":" + entry(file, size) + "}");
    }
    if (path == "/v2/chunked_upload") {
      const auto hash = values(request.query, "hash");
      return reply(connection, 200,
                   "{\"success\":true,\"hash\":\"" + (hash.empty() ? "" : hash.front()) + "\"}");
    }
    if (path.starts_with(kDownload)) {
      return download(connection, request, std::string(path.substr(kDownload.size())));
    }
    if (path.starts_with(kMetadata)) {
      // The file's path in the query, or after the endpoint's.
      const auto named = values(request.query, "path");
      const std::string file =
          named.empty() ? std::string(path.substr(kMetadata.size())) : decoded(named.front());
      std::lock_guard<std::mutex> hold(lock_);
      const auto known = sizes_.find(file);
      if (known == sizes_.end()) return reply(connection, 404, "{\"code\":\"file not found\"}");
      return reply(connection, 200, entry(file, known->second));
    }
    if (path == "/v2/region/get") {
      return reply(connection, 200,
                   "{\"domain\":\"127.0.0.1:" + std::to_string(port_) +
                       "\",\"id\":\"1\",\"name\":\"default\",\"protocol\":\"http://\","
                       "\"weight\":\"1\"}");
    }
    std::fprintf(stderr, "block sink: no answer for %s %s\n", request.method.c_str(),
                 request.path.c_str());
    return reply(connection, 404, "{\"code\":\"no such endpoint\"}");
  }

  void answer(int connection) {
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::vector<char> buffer(1 << 16);
    std::string pending;
    // ASan's recv counts the bytes the kernel dropped as written to the
    // buffer: there, drop no more at once than the buffer holds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_BLOCK_SINK_DROP_INTO_BUFFER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QK_BLOCK_SINK_DROP_INTO_BUFFER)
    char* const discard = buffer.data();
    const size_t kDropAtOnce = buffer.size();
#else
    char discard[1];
    const size_t kDropAtOnce = SIZE_MAX;
#endif
    for (;;) {
      size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) return (void)::close(connection);
        pending.append(buffer.data(), static_cast<size_t>(got));
      }
      const auto request = parseHead(std::string_view(pending).substr(0, end + 2));
      pending.erase(0, end + 4);
      if (!request || request->chunked) {
        reply(connection, 400, "{\"code\":\"sized bodies only\"}");
        return (void)::close(connection);
      }
      if (request->expectsContinue) {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        if (!sendAll(connection, kContinue, sizeof kContinue - 1)) {
          return (void)::close(connection);
        }
      }
      // Block bodies are dropped unread; forms are kept to be answered.
      const bool block = request->path == "/v2/chunked_upload";
      std::string form;
      size_t left = request->contentLength;
      const size_t buffered = std::min(left, pending.size());
      if (!block) form = pending.substr(0, buffered);
      pending.erase(0, buffered);
      left -= buffered;
      while (left > 0) {
        ssize_t got;
        if (block) {
          got = ::recv(connection, discard, std::min(left, kDropAtOnce), MSG_TRUNC);
        } else {
          got = ::recv(connection, buffer.data(), std::min(left, buffer.size()), 0);
          if (got > 0) form.append(buffer.data(), static_cast<size_t>(got));
        }
        if (got <= 0) return (void)::close(connection);
        left -= static_cast<size_t>(got);
      }
      if (!route(connection, *request, form)) return (void)::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex lock_;
  std::map<std::string, long long> sizes_;
  std::atomic<long long> uploads_{0};
};

}  // namespace qkbench
