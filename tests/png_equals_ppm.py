"""Whether a PNG (8-bit RGB or RGBA, not interlaced) shows the pixels of a
binary PPM; says where they first differ when not:
    png_equals_ppm.py SHOT.png REFERENCE.ppm"""
import struct
import sys
import zlib


def png_rows(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG kind"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * step
    previous, rows = bytearray(stride), []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + guess) & 255
        rows.append(bytes(row[i] for i in range(stride) if i % step < 3))
        previous = row
    return width, height, rows


def ppm_rows(path):
    data = open(path, "rb").read()
    # As replay_frame writes it: one line each for the kind, the size and the top.
    magic, size, top, pixels = data.split(b"\n", 3)
    assert magic == b"P6" and top == b"255", "not a binary PPM"
    width, height = (int(word) for word in size.split())
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def main():
    shot, reference = png_rows(sys.argv[1]), ppm_rows(sys.argv[2])
    if shot[:2] != reference[:2]:
        print("the screenshot is %dx%d, the reference %dx%d" % (shot[:2] + reference[:2]))
        return 1
    for y, (a, b) in enumerate(zip(shot[2], reference[2])):
        if a != b:
            x = next(i for i in range(len(a)) if a[i] != b[i]) // 3
            print("the pictures differ first at x=%d y=%d" % (x, y))
            return 1
    return 0


sys.exit(main())
