#!/usr/bin/env bash
# Draws the program's icons and backgrounds with ImageMagick. The PNG files are
# committed beside this script; run it again after changing a drawing.
# Colours follow the style sheets: title bar white with text #333333, toolbar
# rgb(216,216,216) with text rgb(42,42,42), dark panels rgb(40,40,40) to
# rgb(75,75,85), accent blue rgb(3,154,223) / rgb(0,153,255).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

dark='rgb(42,42,42)'
title='rgb(51,51,51)'
blue='rgb(3,154,223)'
blue2='rgb(0,153,255)'
grey='rgb(121,122,122)'
white='rgb(255,255,255)'

# Every icon is drawn at four times its size and scaled down, for smooth edges.
icon() { # name width height draw-args...
    local name=$1 w=$2 h=$3
    shift 3
    convert -size $((w * 4))x$((h * 4)) xc:none "$@" -resize "${w}x${h}!" -strip "PNG32:$name"
}

# Title bar buttons (28 x 28 tool buttons on white).
icon Close.png 28 28 -stroke "$title" -strokewidth 8 -draw "line 36,36 76,76" -draw "line 76,36 36,76"
icon Min.png 28 28 -stroke "$title" -strokewidth 8 -draw "line 34,58 78,58"

# Title-bar logo (18 x 18): a blue tile with a white sound wave.
icon W8841.png 18 18 -fill "$blue" -draw "roundrectangle 2,2 69,69 14,14" \
    -fill none -stroke "$white" -strokewidth 6 \
    -draw "stroke-linejoin round stroke-linecap round polyline 12,36 22,36 28,20 36,54 44,14 50,46 56,36 60,36"

# Login backdrop: dark panel with a blue band of waves.
wave() { # centre-y amplitude phase: one sine period across 600 pixels, as short lines
    awk -v y="$1" -v a="$2" -v p="$3" 'BEGIN {
        for (x = 0; x < 600; x += 10)
            printf "line %d,%.1f %d,%.1f ", x, y - a * sin(x / 600 * 6.2832 + p), x + 10, y - a * sin((x + 10) / 600 * 6.2832 + p)
    }'
}
convert -size 600x260 gradient:'rgb(50,55,63)'-'rgb(33,33,33)' \
    -fill none -stroke "$blue" -strokewidth 3 \
    -draw "$(wave 150 45 0)" \
    -stroke "$blue2" -strokewidth 2 \
    -draw "$(wave 175 35 0.6)" \
    -stroke 'rgb(107,107,107)' -strokewidth 1 \
    -draw "$(wave 200 25 1.2)" \
    -fill "$blue" -stroke none -draw "roundrectangle 250,60 350,160 18,18" \
    -fill none -stroke "$white" -strokewidth 7 \
    -draw "stroke-linejoin round stroke-linecap round polyline 266,110 280,110 290,80 302,140 314,72 324,128 334,110 342,110" \
    -strip PNG24:logo.png

# Rack status dots: 2 connected, 0 offline, 1 online, 3 spare.
dot() { icon "$1" 25 25 -fill "$2" -stroke 'rgba(0,0,0,0.35)' -strokewidth 4 -draw "circle 50,50 50,14"; }
dot green.png 'rgb(0,184,89)'
dot red.png 'rgb(220,50,47)'
dot yellow.png 'rgb(240,200,40)'
dot pink.png 'rgb(240,120,190)'

# Group row arrows of the rack tree.
icon up.png 16 16 -fill "$white" -draw "polygon 12,44 32,20 52,44"
icon down.png 16 16 -fill "$white" -draw "polygon 12,22 52,22 32,46"

# Chain links: blue for the current preset, white for the side panel caption.
chain() { # name size colour
    icon "$1" "$2" "$2" -fill none -stroke "$3" -strokewidth $(($2 / 3)) \
        -draw "roundrectangle $(($2 * 4 / 10)),$(($2 * 14 / 10)) $(($2 * 22 / 10)),$(($2 * 26 / 10)) $(($2 * 5 / 10)),$(($2 * 5 / 10))" \
        -draw "roundrectangle $(($2 * 18 / 10)),$(($2 * 14 / 10)) $(($2 * 36 / 10)),$(($2 * 26 / 10)) $(($2 * 5 / 10)),$(($2 * 5 / 10))"
}
chain link.png 20 "$blue"
chain Link_w.png 24 "$white"

# Matrix caption: a 2 x 2 grid of route points.
icon maxter.png 32 32 -fill none -stroke "$white" -strokewidth 5 \
    -draw "line 28,40 100,40" -draw "line 28,88 100,88" -draw "line 40,28 40,100" -draw "line 88,28 88,100" \
    -fill "$white" -stroke none -draw "circle 40,40 40,30" -draw "circle 88,88 88,78" \
    -fill none -stroke "$white" -strokewidth 4 -draw "circle 88,40 88,32" -draw "circle 40,88 40,80"

# Language caption: a globe.
icon language.png 24 24 -fill none -stroke "$white" -strokewidth 6 \
    -draw "circle 48,48 48,10" -draw "ellipse 48,48 16,38 0,360" \
    -draw "line 10,48 86,48" -draw "line 18,28 78,28" -draw "line 18,68 78,68"

# Check-box indicators of the link manager (20 x 20), active and inactive.
box() { # name border-colour fill checked
    local args=(-fill "$3" -stroke "$2" -strokewidth 6 -draw "roundrectangle 6,6 73,73 10,10")
    [ "$4" = 1 ] && args+=(-fill none -stroke "$white" -strokewidth 9 -draw "polyline 20,40 34,56 60,24")
    icon "$1" 20 20 "${args[@]}"
}
box Link_Button_off.png "$white" 'rgb(47,56,65)' 0
box Link_Button_on.png "$white" "$blue2" 1
box Link_Unenable_off.png "$grey" 'rgb(60,60,60)' 0
box Link_Unenable_on.png "$grey" 'rgb(90,90,90)' 1

# Fader handles and the delay fader groove.
convert -size 10x30 gradient:'rgb(235,235,235)'-'rgb(150,150,150)' \
    -fill 'rgb(40,40,40)' -draw "rectangle 0,14 9,15" -strip PNG32:Fader.png
convert -size 30x18 -define gradient:angle=90 gradient:'rgb(235,235,235)'-'rgb(150,150,150)' \
    -fill 'rgb(40,40,40)' -draw "rectangle 14,0 15,17" -strip PNG32:Delay_Fader.png
icon faderbackgourd.png 100 8 -fill 'rgb(0,0,0)' -stroke 'rgb(107,107,107)' -strokewidth 4 \
    -draw "roundrectangle 2,2 397,29 14,14"
icon Gain_Delay.png 25 25 -fill 'rgb(220,220,220)' -stroke "$blue" -strokewidth 10 -draw "circle 50,50 50,12"

# Filter-type markers of the response curve: high cut and low cut shapes.
icon HType.png 24 24 -fill none -stroke "$white" -strokewidth 7 -draw "stroke-linecap round stroke-linejoin round polyline 8,34 52,34 64,37 74,44 82,56 88,84"
icon LType.png 24 24 -fill none -stroke "$white" -strokewidth 7 -draw "stroke-linecap round stroke-linejoin round polyline 8,84 14,56 22,44 32,37 44,34 88,34"

# Toolbar icons (on rgb(216,216,216), text rgb(42,42,42)).
# Save to PC: a diskette.
icon presets.png 30 30 -fill "$dark" -draw "roundrectangle 14,14 106,106 10,10" \
    -fill 'rgb(216,216,216)' -draw "rectangle 32,20 80,48" -draw "roundrectangle 28,66 92,100 4,4" \
    -fill "$blue" -draw "rectangle 64,24 74,44"
# Recall from PC: an open folder.
icon current.png 30 30 -fill "$dark" -draw "polygon 10,24 46,24 54,34 106,34 106,96 10,96" \
    -fill "$blue" -draw "polygon 24,50 114,50 100,96 10,96"
# Store and recall presets on the device: stacked layers.
icon LoaclS.png 25 25 -fill "$dark" -stroke 'rgb(216,216,216)' -strokewidth 4 \
    -draw "polygon 50,54 92,70 50,86 8,70" -draw "polygon 50,34 92,50 50,66 8,50" \
    -fill "$blue" -draw "polygon 50,14 92,30 50,46 8,30"
# Archive package: a document with folded corner and lines.
icon doc.png 35 35 -fill "$dark" -draw "polygon 30,12 92,12 112,32 112,128 30,128" \
    -fill 'rgb(216,216,216)' -draw "polygon 92,12 92,32 112,32" \
    -stroke 'rgb(216,216,216)' -strokewidth 6 -draw "line 46,60 96,60" -draw "line 46,80 96,80" \
    -stroke "$blue" -draw "line 46,100 80,100"
# Firmware update: a chip with an arrow up.
icon ug.png 30 30 -fill "$dark" -draw "roundrectangle 26,40 94,108 8,8" \
    -stroke "$dark" -strokewidth 6 -draw "line 16,60 26,60" -draw "line 16,88 26,88" \
    -draw "line 94,60 104,60" -draw "line 94,88 104,88" \
    -stroke none -fill "$blue" -draw "polygon 60,8 84,36 70,36 70,76 50,76 50,36 36,36"
# Key lock: a padlock.
icon lock_w.png 30 30 -fill none -stroke "$dark" -strokewidth 10 -draw "arc 34,12 86,64 180,360" \
    -draw "line 34,38 34,52" -draw "line 86,38 86,52" \
    -stroke none -fill "$dark" -draw "roundrectangle 22,50 98,108 8,8" \
    -fill "$blue" -draw "circle 60,76 60,68" -draw "rectangle 57,78 63,94"

# Path chooser of the upgrade dialog: a folder.
icon file.png 25 25 -fill 'rgb(220,220,220)' -draw "polygon 8,20 40,20 48,30 92,30 92,82 8,82" \
    -fill "$blue2" -draw "polygon 8,40 92,40 92,82 8,82"

echo "images written to $(pwd)"
