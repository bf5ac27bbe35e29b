#!/usr/bin/env bash
# Usage: tests/widgetshots/run.sh BUILD_DIR OUT_DIR
# Renders the custom widgets at the sizes the strips and panels use, with
# varied values, on a virtual X screen into OUT_DIR/*.png.
set -euo pipefail
build=${1:?build directory}
out=${2:?output directory}
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/velorane-widgetshots" "$out"
