#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a
# bounded time on a copy of its seed corpus.
#   fuzz/run-fuzzers.sh [target...]     (default: every fuzz/*_fuzzer.cpp)
# Environment: FUZZ_SECONDS (per target, default 120), FUZZ_BUILD (default build-fuzz), JOBS.
# Findings are written to $FUZZ_BUILD/artifacts/; the script exits 1 when a target failed.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_SECONDS:-120}
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-2}

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null || ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "clang++ with -fsanitize=fuzzer is needed: apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSIC_SANITIZE=ON -DTAMSIC_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzzers

if [ $# -eq 0 ]; then
  set -- $(cd fuzz && ls *_fuzzer.cpp | sed 's/\.cpp$//')
fi
mkdir -p "$BUILD/artifacts"
status=0
for target in "$@"; do
  work="$BUILD/corpus/$target"
  mkdir -p "$work"
  dict=""
  case "$target" in definition_fuzzer|patterns_fuzzer) dict="-dict=fuzz/xml.dict" ;; esac
  echo "== $target: ${SECONDS_EACH}s"
  # New inputs go to the working corpus; the committed seeds are read only.
  if "$BUILD/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 $dict -artifact_prefix="$BUILD/artifacts/$target-" \
      "$work" "fuzz/corpus/$target" >"$BUILD/$target.log" 2>&1; then
    grep -E 'stat::number_of_executed_units|stat::new_units_added' "$BUILD/$target.log" | tr '\n' ' '
    echo
  else
    echo "$target FAILED; see $BUILD/$target.log and $BUILD/artifacts/" >&2
    tail -40 "$BUILD/$target.log" >&2
    status=1
  fi
done
exit $status
