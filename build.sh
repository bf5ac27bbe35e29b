#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Velorane and either starts it
# ("./build.sh run") or runs every test headless ("./build.sh test").
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/build"
mode=${1:-run}

packages=(
    build-essential cmake pkgconf
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5serialport5-dev libhidapi-dev
    qttranslations5-l10n
    xvfb xauth x11-utils imagemagick openbox xdotool fonts-wqy-microhei socat
    libbenchmark-dev
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    # Through env, so that sudo's reset environment still gets no prompts.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" --parallel "$(nproc)"
}

install_missing
configure_and_build

case "$mode" in
run)
    # The program keeps its settings in ./translations/ below the working
    # directory; run it from a folder of its own inside the build tree.
    mkdir -p "$build/run/translations"
    cd "$build/run"
    exec "$build/velorane"
    ;;
test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
