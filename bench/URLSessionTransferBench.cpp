// Big transfers through the URL session against libcurl's easy interface
// over the same local server: a download to a file and an upload from a
// file, each in turns. Prints each side's throughput, the throughput ratio,
// and how far each side's resident memory grew while the body moved at the
// most (a streamed body keeps that near zero, whatever its size).
//
//   bench_url_session_transfer [--runs N] [MiB]      (default 256)

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>

#include "bench/Comparison.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSURLSession.h"

namespace {

using Seconds = std::chrono::duration<double>;

// Takes the figure from the kernel's status text: for "VmRSS:    5120 kB", substr(6) drops the
// label, and stol skips the blanks and stops at the unit, giving 5120. Returns 0 if no such line
// is found.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The largest growth of resident memory while `work` runs, in MiB.
template <class Work>
std::pair<double, double> measure(Work work) {
  // Read before the sampler thread starts and used as the first peak, so the growth is never
  // negative. A base of 20480 KiB and a peak of 22528 KiB give 2.0 MiB.
  const long base = residentKiB();
  std::atomic<long> peak{base};
  std::atomic<bool> running{true};
  // Polls every 5 ms, so a shorter spike can go unnoticed. Only this thread writes peak, which is
  // why a separate load and store are enough to keep the maximum.
  std::thread sampler([&] {
    while (running) {
      peak = std::max(peak.load(), residentKiB());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  work();
  const Seconds elapsed = std::chrono::steady_clock::now() - start;
  // Cleared after the elapsed time is taken, so the sampler's last sleep and the join don't count
  // as transfer time. The join also makes peak final before it is read.
  running = false;
  sampler.join();
  return {elapsed.count(), static_cast<double>(peak - base) / 1024};
}

// Claims every byte as consumed; a smaller return value would make libcurl abort the transfer with
// a write error.
size_t discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// A side whose runs also note the most its resident memory grew.
template <class Work>
qkbench::Side noting(double* grownMiB, Work work) {
  // Holds the bare pointer, so the double behind it must outlive the side. Each run can only raise
  // the stored maximum.
  return [grownMiB, work] {
    auto [seconds, grown] = measure(work);
    *grownMiB = std::max(*grownMiB, grown);
    return seconds;
  };
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const size_t mib = argc > 1 ? std::stoul(argv[1]) : 256;
  const size_t size = mib << 20;
  const auto folder =
      std::filesystem::temp_directory_path() / ("qk-url-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto source = folder / "source.bin";
  {
    // The inner scope closes the stream, so the whole file is flushed before an upload reads it.
    // Writing in 1 MiB blocks keeps the body out of this process's memory.
    std::ofstream out(source, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (size_t i = 0; i < mib; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }

  // The server runs in this same process, so whatever it buffers counts in the resident memory
  // measured for both sides.
  httplib::Server server;
  server.Get("/big", [size](const httplib::Request&, httplib::Response& response) {
    // httplib calls the provider again until size bytes are sent, with length as what remains.
    // Each call sends at most 64 KiB, so 256 MiB takes 4096 calls, and min keeps the last one from
    // running over.
    response.set_content_provider(size, "application/octet-stream",
                                  [](size_t, size_t length, httplib::DataSink& sink) {
                                    static const std::string block(1 << 16, 'y');
                                    sink.write(block.data(), std::min(length, block.size()));
                                    return true;
                                  });
  });
  server.Post("/sink", [](const httplib::Request&, httplib::Response& response,
                          const httplib::ContentReader& reader) {
    size_t total = 0;
    // Takes the body piece by piece and keeps only its length, so an upload is never held whole on
    // the server side.
    reader([&](const char*, size_t length) {
      total += length;
      return true;
    });
    response.set_content(std::to_string(total), "text/plain");
  });
  // Binding before the listener thread starts makes the port known here, in time for the base URL.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  auto session = platform::NSURLSession::sessionWithConfiguration(
      platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
      platform::NSURLSession::mainQueue());
  auto& mainQueue = platform::MainQueue::shared();

  curl_global_init(CURL_GLOBAL_DEFAULT);
  double grown[4] = {};  // ours down, libcurl down, ours up, libcurl up
  auto download = qkbench::alternate(
      runs,
      noting(&grown[0],
             [&] {
               bool done = false;
               auto request = platform::NSURLRequest::requestWithURL(
                   platform::NSURL::URLWithString(base + "/big"));
               session
                   ->downloadTaskWithRequest(request,
                                             [&](const auto&, const auto&, const auto& error) {
                                               if (error)
                                                 std::fprintf(stderr, "download: %s\n",
                                                              error->message.c_str());
                                               // Set on failure too; otherwise runUntil would go on
                                               // waiting for a transfer that has already ended.
                                               done = true;
                                             })
                   ->resume();
               // resume only starts the task, so this wait is what makes the timed work span the
               // whole transfer.
               mainQueue.runUntil([&] { return done; }, std::chrono::minutes(10));
             }),
      noting(&grown[1], [&] {
        CURL* easy = curl_easy_init();
        FILE* out = std::fopen((folder / "curl.bin").c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_URL, (base + "/big").c_str());
        // With no write function set, libcurl writes the body to this FILE with fwrite. The fclose
        // below is inside the timed work, so flushing stdio's buffer is counted.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
        curl_easy_perform(easy);
        std::fclose(out);
        curl_easy_cleanup(easy);
      }));
  auto upload = qkbench::alternate(
      runs,
      noting(&grown[2],
             [&] {
               bool done = false;
               auto request = platform::NSURLRequest::requestWithURL(
                   platform::NSURL::URLWithString(base + "/sink"));
               // The server routes /sink for POST only.
               request->setHTTPMethod("POST");
               session
                   ->uploadTaskWithRequestFromFile(
                       request, source.string(),
                       [&](const auto&, const auto&, const auto& error) {
                         if (error) std::fprintf(stderr, "upload: %s\n", error->message.c_str());
                         done = true;
                       })
                   ->resume();
               mainQueue.runUntil([&] { return done; }, std::chrono::minutes(10));
             }),
      noting(&grown[3], [&] {
        CURL* easy = curl_easy_init();
        FILE* in = std::fopen(source.c_str(), "rb");
        curl_easy_setopt(easy, CURLOPT_URL, (base + "/sink").c_str());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // With no POSTFIELDS given, the body comes from the read callback, by default fread on the
        // FILE below, and this sets its length. The option is variadic, so the value must really
        // be a curl_off_t.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(easy, CURLOPT_READDATA, in);
        // The server answers with the byte count, which would otherwise go to stdout among the
        // results.
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_perform(easy);
        std::fclose(in);
        curl_easy_cleanup(easy);
      }));

  // Makes listen_after_bind return, without which the join would block forever. The thread must be
  // joined before its destructor runs.
  server.stop();
  listener.join();
  std::filesystem::remove_all(folder);

  // The sides return seconds, and the amount moved turns them into a rate: 256 MiB in 0.5 s reads
  // as 512 MiB/s.
  const auto reading = qkbench::Reading::throughput(static_cast<double>(mib), "MiB/s");
  const std::string amount = std::to_string(mib) + " MiB over 127.0.0.1";
  qkbench::print("download of " + amount, reading, "URL session", "libcurl easy", download);
  std::printf("  resident memory grew by at most %.1f MiB (ours) and %.1f MiB (libcurl)\n",
              grown[0], grown[1]);
  qkbench::print("upload of " + amount, reading, "URL session", "libcurl easy", upload);
  std::printf("  resident memory grew by at most %.1f MiB (ours) and %.1f MiB (libcurl)\n",
              grown[2], grown[3]);
  return 0;
}
