# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

QUELVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUELVO_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-translations-l10n
                 libzip-dev zlib1g-dev python3 python3-openpyxl)

install_missing() {
  local missing=()
  for p in "${QUELVO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_tree DIR BUILD_TYPE [cmake options…]: once; later runs keep the cached options.
configure_tree() {
  local dir="$1" type="$2"
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QUELVO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
}

# build_targets DIR [TARGET…]: the given targets, or all; $QUELVO_JOBS jobs (default: every core).
build_targets() {
  local dir="$1"
  shift
  cmake --build "$dir" --parallel "${QUELVO_JOBS:-$(nproc)}" ${1:+--target} "$@"
}

# build_tree DIR BUILD_TYPE [cmake options…]
build_tree() {
  configure_tree "$@"
  build_targets "$1"
}
