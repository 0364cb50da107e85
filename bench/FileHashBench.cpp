// The block-wise file hash of uploads and downloads against
// `openssl dgst -sha256` over the same file, both as whole processes, in
// turns, and prints both throughputs and their ratio. bench/file_hash.sh
// makes a 1 GiB file in the page cache and runs this on it.
//
//   bench_file_hash [--runs N] FILE
//   bench_file_hash --hash FILE        (one hash: prints it, its time and throughput)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "foundation/util/QKUtil.h"

namespace {

int hashOnce(const std::string& path, double mib) {
  const auto start = std::chrono::steady_clock::now();
  const std::string hash = QKUtil::createFileHash(path);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (hash.empty()) {
    std::fprintf(stderr, "%s: no hash\n", path.c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The peak shows that memory stays flat: buffers per worker, not per file.
  std::printf("%s  %.3f s  %.1f MiB/s  peak resident %.1f MiB\n", hash.c_str(), elapsed.count(),
              mib / elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const bool once = argc == 3 && std::strcmp(argv[1], "--hash") == 0;
  if (argc != 2 && !once) {
    std::fprintf(stderr, "usage: %s [--runs N] FILE | --hash FILE\n", argv[0]);
    return 2;
  }
  const std::string path = argv[argc - 1];
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "%s: no such file\n", path.c_str());
    return 1;
  }
  const double mib = static_cast<double>(st.st_size) / (1 << 20);
  if (once) return hashOnce(path, mib);

  char program[4096] = {};
  if (::readlink("/proc/self/exe", program, sizeof program - 1) <= 0) return 1;
  auto pair = qkbench::alternate(
      runs,
      [&] {
        return qkbench::runProcess({program, "--hash", path});
      },
      [&] {
        return qkbench::runProcess({"openssl", "dgst", "-sha256", path});
      });
  qkbench::print("hash of " + path, qkbench::Reading::throughput(mib, "MiB/s"),
                 "block-wise file hash", "openssl dgst -sha256", pair);
  return 0;
}
