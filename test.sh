#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  the same tests under AddressSanitizer and UBSan, in build-asan/
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"

mode=release
for arg in "$@"; do
  case "$arg" in
    --sanitize) mode=sanitize ;;
    *) echo "Unbekannte Option: $arg (erlaubt: --sanitize)" >&2; exit 2 ;;
  esac
done

install_missing
export QT_QPA_PLATFORM=offscreen
if [ "$mode" = sanitize ]; then
  dir="$QUELVO_ROOT/build-asan"
  build_tree "$dir" RelWithDebInfo -DQUELVO_SANITIZE=ON -DQUELVO_BENCH=OFF
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$QUELVO_ROOT/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir="$QUELVO_ROOT/build"
  build_tree "$dir" Release
fi
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)"
