#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints one table of load, long texts, column scan and
# export beside the machine's own limits, on deliveries of 100,000 and 1,000,000 articles.
#   bench/run.sh [bench_table options…]   e.g. --runs 2, --articles 100000
# The deliveries are generated once into build/bench-data; the table is also kept in
# build/bench-table.txt.
source "$(dirname "${BASH_SOURCE[0]}")/../tools/common.sh"
install_missing zip unzip
configure_tree "$QUELVO_ROOT/build" Release
QUELVO_JOBS="${QUELVO_JOBS:-3}" build_targets "$QUELVO_ROOT/build" bench_table bench_touch
"$QUELVO_ROOT/build/bench/bench_table" --data "$QUELVO_ROOT/build/bench-data" "$@" |
  tee "$QUELVO_ROOT/build/bench-table.txt"
