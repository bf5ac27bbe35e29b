#!/usr/bin/env bash
# Usage: tests/shellshots/run.sh BUILD_DIR OUT_DIR
# Renders the shell windows on a virtual X screen into OUT_DIR/*.png.
set -euo pipefail
build=$(realpath "${1:?build directory}")
out=${2:?output directory}
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/velorane-shellshots" "$out"
