#!/usr/bin/env bash
# Opens the generated delivery of a million articles in the real program under Xvfb, scrolls,
# searches and opens the open dialog, and saves pictures of each to docs/ (those the README shows:
# screenshot-million.png and screenshot-open-dialog.png). The delivery (about 420 MB) is written
# once into bench-data/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
delivery="$QUELVO_ROOT/bench-data/dn5-1000000"

# Inside the virtual display.
session() {
  home="$(mktemp -d)"
  # The window shows the delivery's folder: a neutral one, linked to the generated files.
  shown="/tmp/Lieferungen/Weißenbach 2024"
  trap 'rm -rf "$home" "$shown"' EXIT
  mkdir -p "$shown"
  ln -sf "$delivery"/* "$shown/"
  HOME="$home" "$QUELVO_ROOT/build/quelvo" "$shown/DATANORM.001" &
  local pid=$! shot="$QUELVO_ROOT/docs"
  # The caption names the supplier once the load is done.
  for _ in $(seq 1 600); do
    xdotool search --name "QUELVO – ." >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool mousemove 400 400 click 1
  xdotool key --repeat 30 --delay 20 Next
  sleep 0.5
  import -window root "$home/million.png"
  xdotool key ctrl+f
  xdotool type --delay 30 "kugelhahn 20"
  sleep 1
  xdotool key ctrl+o
  sleep 1.5
  import -window root "$home/dialog.png"
  kill "$pid"
  convert "$home/million.png" -fuzz 1% -trim +repage "$shot/screenshot-million.png"
  convert "$home/dialog.png" -fuzz 1% -trim +repage "$shot/screenshot-open-dialog.png"
}
if [ "${1:-}" = --inside ]; then
  session
  exit
fi
install_missing xvfb xauth xdotool imagemagick
configure_tree "$QUELVO_ROOT/build" Release
build_targets "$QUELVO_ROOT/build" quelvo bench_load
[ -f "$delivery/DATANORM.001" ] || "$QUELVO_ROOT/build/bench/bench_load" --articles 1000000 >/dev/null
xvfb-run -a -s "-screen 0 1400x900x24" "$0" --inside
ls "$QUELVO_ROOT"/docs/screenshot-*.png
