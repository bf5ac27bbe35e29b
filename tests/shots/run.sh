#!/usr/bin/env bash
# Usage: tests/shots/run.sh BUILD_DIR OUT_DIR
# Renders every window of the program in Chinese and in English into
# OUT_DIR/*.png: each screenshot program below this folder on a virtual X
# screen of its own (needs xvfb and openbox), then the program itself as it starts
# (screenshot.sh; needs imagemagick, and xdotool for the close question).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:?build directory}")
out=${2:?output directory}
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() { # program screen [translations]
    local dir="$work/$1"
    mkdir -p "$dir"
    # Those that keep settings get the folder the program writes them into.
    [ "${3:-}" = translations ] && mkdir -p "$dir/translations"
    # Under a window manager, as a user sees them: dialogs get their frames
    # and are placed as on a desktop (the contrast regions assume this).
    (cd "$dir" && xvfb-run -a -s "-screen 0 ${2}x24" \
        sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$0" "$1"' "$build/tests/$1" "$out")
}

shoot velorane-shellshots 1280x1024
shoot velorane-rackshots 1600x1000 translations
shoot velorane-homeshots 1600x1000 translations
shoot velorane-presetshots 1600x1000 translations
shoot velorane-widgetshots 1600x1000
"$here/screenshot.sh" "$build/velorane" "$out"
