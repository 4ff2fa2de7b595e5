#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts QUELVO on the given files (on the
# sample delivery when none is given).
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"
install_missing
# The same tree as ./test.sh; only the program is built here.
configure_tree "$QUELVO_ROOT/build" Release
build_targets "$QUELVO_ROOT/build" quelvo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "QUELVO braucht eine grafische Oberfläche, aber es ist keine da (weder DISPLAY noch WAYLAND_DISPLAY gesetzt)." >&2
  echo "Starten Sie ./run.sh in einer Desktop-Sitzung, oder ohne Bildschirm mit: xvfb-run ./run.sh (Paket xvfb)" >&2
  exit 1
fi

if [ $# -eq 0 ]; then
  set -- "$QUELVO_ROOT/examples/dn5/DATANORM.001"
fi
exec "$QUELVO_ROOT/build/quelvo" "$@"
