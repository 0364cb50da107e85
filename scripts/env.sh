# Shared by the build scripts: the checkout's root and the compiler cache.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# The compiler and the linker run under glibc's heap in huge pages, grown a
# quarter of a gigabyte at a time and never handed back: a unit's compiler
# takes up to 2 GB a page at a time, and on these machines each fresh page
# is a fault the host serves too (most of a unit's system time). A unit
# compiles in four fifths of its time so, to the same object byte for byte.
# Only the build's tools: the programs built and tested keep glibc's defaults.
tool_env="env;GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=268435456:glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=1073741824"
compile_launcher="$tool_env"
if command -v ccache >/dev/null 2>&1; then
  compile_launcher="$tool_env;ccache"
fi
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$compile_launcher" -DCMAKE_C_COMPILER_LAUNCHER="$compile_launcher"
          -DCMAKE_CXX_LINKER_LAUNCHER="$tool_env" -DCMAKE_C_LINKER_LAUNCHER="$tool_env")
jobs="$(nproc 2>/dev/null || echo 2)"
# One compiler for every script, so that the app a person runs is built by the
# compiler whose build CI tests: clang builds the sanitizer Debug build from an
# empty cache in far less time than GCC (scripts/ci-cost). QK_COMPILER=gcc
# picks GCC for all of them alike.
case "${QK_COMPILER:-clang}" in
  clang) cc=clang-14 cxx=clang++-14 ;;
  gcc) cc=gcc cxx=g++ ;;
  *) echo "QK_COMPILER is gcc or clang, not ${QK_COMPILER}" >&2; exit 2 ;;
esac
compiler=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")
# A folder's sources as one unit (cmake/QK.cmake), also in build folders
# configured when the units were smaller.
unity=(-DQK_UNITY_BATCH=64 -DQK_UNITY_LIB_BATCH=64)
# The configuration of scripts/test, which CI runs; scripts/ci-cost measures it.
# Its benchmarks are left to the build people run, where their figures mean
# something (built there on demand, the bench target; the kill soaks, checks,
# are built and run there): CI's two cores build each program once. The
# tests' own units without debug information: a failure names its file and
# line, the sanitizers' reports the libraries' lines; a tenth of their compile
# time.
test_config=(-DCMAKE_BUILD_TYPE=Debug -DQK_SANITIZE=ON -DQK_WARNINGS_AS_ERRORS=ON -DQK_DEBUG_INFO=-g1
             -DQK_TEST_DEBUG_INFO=-g0 -DQK_BUILD_BENCH=OFF "${compiler[@]}" "${unity[@]}")
# The build people run (scripts/run, scripts/package), in build-release/; scripts/test
# builds it too and tests it through its own programs (the app's start and
# package, the engine's tests, the kill soaks; the walk-through runs it in its
# window); the folders' test programs run on the sanitizer build.
release_build="$root/build-release"
# At -O2, as Debian builds what it ships: -O3 costs CI's two cores minutes
# more for no figure of ours that it moves (bench/ measures).
release_config=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
                -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DQK_WARNINGS_AS_ERRORS=ON -DQK_UNIT_TESTS=OFF "${compiler[@]}" "${unity[@]}")

# A build folder configured with the other compiler starts again: CMake would
# throw its cache away itself, and with it the options above.
forget_other_compiler() {
  local cache="$1/CMakeCache.txt" wanted had
  [ -f "$cache" ] || return 0
  wanted="$(readlink -f "$(command -v "$cxx")" 2>/dev/null || true)"
  had="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")"
  had="$(readlink -f "$had" 2>/dev/null || echo "$had")"
  if [ -n "$wanted" ] && [ "$wanted" != "$had" ]; then
    echo "$1: configured with $had, starting again with $wanted"
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

# Configures the build people run; every script that makes it comes through here.
#   configure_release [--dir DIR] [cmake options...]   (default DIR: build-release/)
configure_release() {
  local dir="$release_build"
  if [ "${1:-}" = --dir ]; then dir="$2"; shift 2; fi
  forget_other_compiler "$dir"
  cmake -S "$root" -B "$dir" -G Ninja "${release_config[@]}" "${launcher[@]}" "$@"
}
