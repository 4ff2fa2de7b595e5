#!/usr/bin/env bash
# Builds and runs the libFuzzer targets in build-fuzz/.
#   fuzz/fuzz.sh build                  configure (clang, -DQUELVO_FUZZ=ON) and build the targets
#   fuzz/fuzz.sh run TARGET [SECONDS]   fuzz TARGET (readsource, loadzip, export) on two workers;
#                                       corpus in build-fuzz/corpus/TARGET, findings in
#                                       build-fuzz/artifacts/TARGET, logs in build-fuzz/logs/TARGET
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"
root="$QUELVO_ROOT"
dir="$root/build-fuzz"

case "${1:-}" in
  build)
    CC=clang CXX=clang++ configure_tree "$dir" RelWithDebInfo \
      -DQUELVO_FUZZ=ON -DBUILD_TESTING=OFF -DQUELVO_BENCH=OFF
    QUELVO_JOBS="${QUELVO_JOBS:-3}" build_targets "$dir" fuzz_readsource fuzz_loadzip fuzz_export
    ;;
  run)
    t="${2:?Ziel fehlt (readsource, loadzip, export)}"
    secs="${3:-900}"
    [ -d "$dir/seeds/$t" ] || "$root/fuzz/make-seeds.sh" "$dir/seeds"
    mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t" "$dir/logs/$t"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    cd "$dir/logs/$t"
    exec "$dir/fuzz/fuzz_$t" -jobs=2 -workers=2 -rss_limit_mb=2048 -max_len=65536 -timeout=10 \
      -max_total_time="$secs" -dict="$root/fuzz/datanorm.dict" \
      -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "$dir/seeds/$t"
    ;;
  *)
    echo "Aufruf: fuzz/fuzz.sh build | run ZIEL [SEKUNDEN]" >&2
    exit 2
    ;;
esac
