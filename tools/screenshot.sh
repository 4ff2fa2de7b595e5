#!/usr/bin/env bash
# Builds the screenshot tool and saves a picture of the window with the sample delivery to
# docs/screenshot.png (headless, through xvfb; a temporary home keeps the user's settings out).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing xvfb xauth
configure_tree "$QUELVO_ROOT/build" Release
build_targets "$QUELVO_ROOT/build" quelvo_screenshot
mkdir -p "$QUELVO_ROOT/docs"
home="$(mktemp -d)"
# The window shows the delivery's folder: a neutral one, linked to the sample delivery.
shown="/tmp/Lieferungen/Nordhaus 2024"
trap 'rm -rf "$home" "$shown"' EXIT
mkdir -p "$shown"
ln -sf "$QUELVO_ROOT"/examples/dn5/* "$shown/"
HOME="$home" xvfb-run -a -s "-screen 0 1400x900x24" \
  "$QUELVO_ROOT/build/tools/quelvo_screenshot" "$QUELVO_ROOT/docs/screenshot.png" \
  "$shown/DATANORM.001"
echo "$QUELVO_ROOT/docs/screenshot.png"
