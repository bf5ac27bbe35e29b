#!/usr/bin/env bash
# Usage: tests/homeshots/run.sh BUILD_DIR OUT_DIR
# Renders the Home page and the channel detail panel on a virtual X screen
# into OUT_DIR/*.png.
set -euo pipefail
build=$(realpath "${1:?build directory}")
out=${2:?output directory}
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p translations
xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/velorane-homeshots" "$out"
