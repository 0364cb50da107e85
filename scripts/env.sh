# Shared by the build scripts: the checkout's root and the compiler cache.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
jobs="$(nproc 2>/dev/null || echo 2)"
# The configuration of scripts/test, which CI runs; scripts/ci-cost measures it.
test_config=(-DCMAKE_BUILD_TYPE=Debug -DQK_SANITIZE=ON -DQK_WARNINGS_AS_ERRORS=ON -DQK_DEBUG_INFO=-g1)
