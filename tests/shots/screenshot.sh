#!/usr/bin/env bash
# Starts velorane under Xvfb and saves a picture of its main window in
# Chinese and in English: screenshot-ch.png and screenshot-en.png; with
# xdotool also screenshot-ch-close.png, a first start (no settings file) with
# the close question open, to see Qt's standard buttons in Chinese.
# Usage: tests/shots/screenshot.sh [path/to/velorane] [output folder]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../../build/velorane}
out=${2:-$PWD}
program=$(realpath "$program")
mkdir -p "$out"
out=$(realpath "$out")

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

shoot() { # language-value (empty: no settings file) picture [close]
    local work
    work=$(mktemp -d)
    mkdir -p "$work/translations"
    [ -n "$1" ] && printf '[config]\nlanguage=%s\n' "$1" > "$work/translations/user.ini"
    (cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec "$program" >"$work/log" 2>&1) &
    local pid=$!
    local id=""
    for _ in $(seq 100); do
        id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/"Velorane  V1.0.1"/ && / 1200x700/ { print $1; exit }')
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        echo "main window did not appear" >&2
        cat "$work/log" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    sleep 1.5
    if [ "${3:-}" = close ]; then
        # The title bar's close button, 19 pixels in from the right edge.
        DISPLAY=$display xdotool mousemove --window "$id" 1181 15 click 1 mousemove --window "$id" 1190 690
        sleep 1
        DISPLAY=$display import -window root -crop 1200x700+0+0 "$out/$2"
    else
        DISPLAY=$display import -window "$id" "$out/$2"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
    echo "$out/$2"
}

shoot 0 screenshot-ch.png
shoot 1 screenshot-en.png
if command -v xdotool >/dev/null; then
    shoot "" screenshot-ch-close.png close
else
    echo "xdotool not installed: no screenshot-ch-close.png" >&2
fi
