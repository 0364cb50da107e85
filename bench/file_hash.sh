#!/usr/bin/env bash
# Throughput of the block-wise file hash (bench_file_hash) against
# `openssl dgst -sha256` over the same 1 GiB file, both as whole processes
# reading from the page cache. Prints both throughputs and their ratio.
#
#   bench/file_hash.sh [BUILD_DIR]     (default: build-release, a Release build)
#
# The file is made once in $TMPDIR (or /tmp) and reused by later runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
driver=$build/bench/bench_file_hash
runs=${RUNS:-5}
if [[ ! -x $driver ]]; then
  echo "no $driver: build the bench_file_hash target of a Release build first" >&2
  exit 1
fi

size=$((1 << 30))
dir=${TMPDIR:-/tmp}/qk-file-hash-bench
file=$dir/1GiB.bin
mkdir -p "$dir"
if [[ ! -f $file || $(stat -c %s "$file") -ne $size ]]; then
  echo "making $file ..."
  head -c "$size" /dev/urandom >"$file.part"
  mv "$file.part" "$file"
fi
cat "$file" >/dev/null  # into the page cache, so that neither side waits for the disk

# Best wall time in nanoseconds of `runs` runs of the command.
best_ns() {
  local best=0 start end took
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    took=$((end - start))
    if ((best == 0 || took < best)); then best=$took; fi
  done
  echo "$best"
}

ours=$(best_ns "$driver" "$file")
theirs=$(best_ns openssl dgst -sha256 "$file")

awk -v size="$size" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  mib = size / 1048576
  a = mib / (ours / 1e9); b = mib / (theirs / 1e9)
  printf "block-wise file hash: %8.1f MiB/s (%.3f s)\n", a, ours / 1e9
  printf "openssl dgst -sha256: %8.1f MiB/s (%.3f s)\n", b, theirs / 1e9
  printf "ratio:                %8.3f\n", a / b
}'
