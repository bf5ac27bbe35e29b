#!/usr/bin/env bash
# Usage: tests/rackshots/run.sh BUILD_DIR OUT_DIR
# Renders the rack inside the main window, its menu, the rename dialog with
# its refusal and the synchronisation's progress window, in Chinese and
# English, on a virtual X screen into OUT_DIR/rack-*.png.
set -euo pipefail
build=$(realpath "${1:?build directory}")
out=${2:?output directory}
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p translations
xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/velorane-rackshots" "$out"
