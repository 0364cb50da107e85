#!/usr/bin/env bash
# Throughput of the block-wise file hash (bench_file_hash) against
# `openssl dgst -sha256` over the same 1 GiB file, both as whole processes
# reading from the page cache, in turns. Prints both throughputs and their
# ratio.
#
#   bench/file_hash.sh [BUILD_DIR]     (default: build-release, a Release build)
#
# RUNS sets how many runs each side has (default 5). The file is made once in
# $TMPDIR (or /tmp) and reused by later runs.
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

exec "$driver" --runs "$runs" "$file"
