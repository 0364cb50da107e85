// How fast the reference server takes a block upload: the curl program sends
// the blocks of a file (one request each, one kept connection) to the
// server's block endpoint, which checks each block's hash and keeps it; the
// anchor is the same curl command to a sink on 127.0.0.1 that reads each
// request and throws its body away, the loopback's own pace for curl. Prints
// both throughputs and their ratio. The server must not be what the
// transfer benchmarks measure: it should take about what the sink takes.
//
//   bench_refserver_upload [--runs N] [MiB]      (defaults: 5 runs, 1024)
//
// The blocks are files of 4 MiB in $TMPDIR (or /tmp), read from the page
// cache by curl.

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/Comparison.h"
#include "foundation/util/QKBlockHasher.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr size_t kBlock = size_t{4} << 20;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_refserver_upload: %s\n", what.c_str());
  std::exit(1);
}

// Answers every request with a small reply after reading its body.
class Sink {
 public:
  Sink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      fail("no sink");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~Sink() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  void serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      std::thread([connection] { answer(connection); }).detach();
    }
  }

  static void answer(int connection) {
    std::vector<char> buffer(1 << 20);
    std::string head;
    for (;;) {
      size_t end;
      while ((end = head.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) return (void)::close(connection);
        head.append(buffer.data(), static_cast<size_t>(got));
      }
      size_t length = 0;
      const size_t field = head.find("Content-Length: ");
      if (field != std::string::npos && field < end) length = std::stoul(head.substr(field + 16));
      size_t have = head.size() - end - 4;
      std::string rest = have > length ? head.substr(end + 4 + length) : "";
      while (have < length) {
        const ssize_t got =
            ::recv(connection, buffer.data(), std::min(buffer.size(), length - have), 0);
        if (got <= 0) return (void)::close(connection);
        have += static_cast<size_t>(got);
      }
      static const char reply[] =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 16\r\n\r\n"
          "{\"success\":true}";
      if (::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL) < 0) {
        return (void)::close(connection);
      }
      head = std::move(rest);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

double runCurl(const fs::path& config) {
  std::vector<std::string> arguments = {"curl",   "--silent", "--show-error",
                                        "--fail", "-K",       config.string()};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  const double seconds = qkbench::timed([&] {
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid) {
      status = -1;
    }
  });
  if (status != 0) fail("curl failed");
  return seconds;
}

// One request a block: POST of the block file, no "Expect", no type.
void writeConfig(const fs::path& config,
                 const std::vector<fs::path>& blocks,
                 const std::vector<std::string>& urls,
                 const std::string& cookie) {
  std::ofstream out(config);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out << "next\n";
    out << "url = \"" << urls[i] << "\"\n"
        << "upload-file = \"" << blocks[i].string() << "\"\n"
        << "request = \"POST\"\n"
        << "header = \"Expect:\"\n"
        << "header = \"Content-Type:\"\n"
        << "output = \"/dev/null\"\n";
    if (!cookie.empty()) out << "cookie = \"" << cookie << "\"\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const size_t mib = argc > 1 ? std::stoul(argv[1]) : 1024;
  const size_t count = mib / 4;
  if (count == 0) fail("at least 4 MiB");
  const fs::path folder = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                          "qk-refserver-upload-bench";
  fs::create_directories(folder);

  std::vector<fs::path> blocks;
  std::vector<std::string> hashes;
  std::mt19937_64 random(47);
  std::vector<uint64_t> words(kBlock / 8);
  for (size_t i = 0; i < count; ++i) {
    blocks.push_back(folder / ("block-" + std::to_string(i)));
    if (!fs::exists(blocks.back()) || fs::file_size(blocks.back()) != kBlock) {
      for (auto& word : words) word = random();
      std::ofstream(blocks.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(words.data()), kBlock);
    }
    QKBlockHasher hasher(blocks.back().string());
    const auto hash = hasher.waitForAll();
    if (hash.size() != 1) fail("cannot read " + blocks.back().string());
    hashes.push_back(hash.front());
  }

  Sink sink;
  std::vector<std::string> sinkUrls;
  for (size_t i = 0; i < count; ++i) {
    sinkUrls.push_back("http://127.0.0.1:" + std::to_string(sink.port()) + "/block");
  }
  const fs::path sinkConfig = folder / "sink.curl";
  writeConfig(sinkConfig, blocks, sinkUrls, "");

  // Each run uploads to a server of its own: a server that holds a block
  // wants it no more.
  auto toServer = [&] {
    qktest::RefServer server;
    if (!server.start()) fail("no server");
    const auto session = server.openSession("demo");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    const std::string cookie = "X-VANTOR-SESS-ID=" + session.id;
    httplib::Client client("127.0.0.1", server.port());
    std::string form;
    for (const auto& hash : hashes) form += "hashes%5B%5D=" + hash + "&";
    form += "S=" + session.csrf;
    auto query = client.Post("/v2/commit_chunked_upload/commit/datahalvex", {{"Cookie", cookie}},
                             form, "application/x-www-form-urlencoded");
    if (!query || query->status != 200) fail("hash query refused");
    const auto reply = nlohmann::json::parse(query->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("upload_id")) fail("hash query refused");
    std::vector<std::string> urls;
    for (const auto& hash : hashes) {
      urls.push_back(base +
                     "/v2/chunked_upload?upload_id=" + reply["upload_id"].get<std::string>() +
                     "&hash=" + hash + "&offset=0&S=" + session.csrf);
    }
    const fs::path config = folder / "server.curl";
    writeConfig(config, blocks, urls, cookie);
    const double seconds = runCurl(config);
    if (qktest::refBlockCount(server) != count) fail("the server kept too few blocks");
    server.stop();
    return seconds;
  };

  auto pair = qkbench::alternate(runs, toServer, [&] { return runCurl(sinkConfig); });
  qkbench::print("curl uploading " + std::to_string(count) + " blocks of 4 MiB",
                 qkbench::Reading::throughput(static_cast<double>(count * 4), "MiB/s"),
                 "reference server", "loopback sink", pair, "at least 1024 MiB/s, near the sink's");
  return 0;
}
