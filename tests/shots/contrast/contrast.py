#!/usr/bin/env python3
"""Contrast of text against its background in screenshots.

Usage: tests/shots/contrast/contrast.py SHOTS_DIR [REGIONS_FILE] [--min 4.5]

Each line of REGIONS_FILE (default: regions.txt beside this script) names a
PNG in SHOTS_DIR, a rectangle that holds one text on one background, and a
label:  image.png  x y w h  label ...   ('#' starts a comment).
In each rectangle the most frequent colour is taken as the background and,
among the colours that cover at least a few pixels, the one that differs
most from it as the text (the cores of the glyphs, not their antialiased
edges). The ratio is WCAG's (L1 + 0.05) / (L2 + 0.05). Prints one line per
region and exits 1 when any region is below the minimum or is missing.
Only the standard library: the PNG reader takes 8-bit RGB or RGBA, not
interlaced, as Qt and ImageMagick write them.
"""
import os
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG' % path)
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError('%s: only 8-bit RGB/RGBA, not interlaced' % path)
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += chunk
        elif kind == b'IEND':
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def measure(image, x, y, w, h):
    width, height, channels, rows = image
    counts = Counter()
    for yy in range(max(0, y), min(height, y + h)):
        line = rows[yy]
        for xx in range(max(0, x), min(width, x + w)):
            i = xx * channels
            counts[(line[i], line[i + 1], line[i + 2])] += 1
    if not counts:
        return None
    background = counts.most_common(1)[0][0]
    total = sum(counts.values())
    enough = max(3, total // 400)
    candidates = [c for c, n in counts.items() if n >= enough and c != background]
    if not candidates:
        return background, background, 1.0
    text = max(candidates, key=lambda c: ratio(c, background))
    return background, text, ratio(text, background)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    minimum = 4.5
    if '--min' in argv:
        minimum = float(argv[argv.index('--min') + 1])
        args.remove(argv[argv.index('--min') + 1])
    if not args:
        print(__doc__)
        return 2
    shots = args[0]
    regions = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'regions.txt')
    images, failed, passed = {}, 0, 0
    for number, line in enumerate(open(regions, encoding='utf-8'), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        fields = line.split()
        name, (x, y, w, h), label = fields[0], map(int, fields[1:5]), ' '.join(fields[5:])
        path = os.path.join(shots, name)
        if not os.path.exists(path):
            print('MISSING %s (%s:%d)' % (path, regions, number))
            failed += 1
            continue
        if path not in images:
            images[path] = read_png(path)
        result = measure(images[path], x, y, w, h)
        if result is None:
            print('EMPTY   %-28s %s' % (name, label))
            failed += 1
            continue
        background, text, value = result
        good = value >= minimum
        failed += 0 if good else 1
        passed += 1 if good else 0
        print('%s %5.2f  text #%02x%02x%02x on #%02x%02x%02x  %-28s %s'
              % ('ok     ' if good else 'TOO LOW', value, *text, *background, name, label))
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
