// Hashes one file the way uploads and downloads do and prints the hash, the
// time the hash took and its throughput. bench/file_hash.sh compares it with
// `openssl dgst -sha256` over the same file.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/util/QKUtil.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "%s: no such file\n", path.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string hash = QKUtil::createFileHash(path);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (hash.empty()) {
    std::fprintf(stderr, "%s: no hash\n", path.c_str());
    return 1;
  }
  const double mib = static_cast<double>(st.st_size) / (1 << 20);
  std::printf("%s  %.3f s  %.1f MiB/s\n", hash.c_str(), elapsed.count(), mib / elapsed.count());
  return 0;
}
