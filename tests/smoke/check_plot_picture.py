#!/usr/bin/python3
"""Checks a screenshot of the plot window, given as binary PPM (P6, 8 bit) on stdin.

Usage: check_plot_picture.py WIDTH HEIGHT

The picture is found by its black one-pixel frame: the outermost rows and columns that hold a
long run of black pixels. It passes when the frame has the expected size, the inside is mostly
white, an axis line runs along the bottom and the left, and the first two curve colours (maroon
and green) are drawn. Prints one line of measurements; exit status 0 on pass, 1 on fail.
"""

import re
import sys
from collections import Counter

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
MAROON = (128, 0, 0)
GREEN = (0, 128, 0)
MIN_CURVE_PIXELS = 200
BLACK_RUN = re.compile(rb"\x01+")


def read_token(data, pos):
    """Next whitespace-separated header token of a PPM, skipping comments."""
    while True:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
        else:
            break
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    return data[pos:end], end


def read_ppm(data):
    magic, pos = read_token(data, 0)
    if magic != b"P6":
        raise ValueError("not a binary PPM")
    width, pos = read_token(data, pos)
    height, pos = read_token(data, pos)
    maxval, pos = read_token(data, pos)
    if int(maxval) != 255:
        raise ValueError("not an 8-bit PPM")
    width, height = int(width), int(height)
    pixels = data[pos + 1:pos + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise ValueError("truncated PPM")
    return width, height, pixels


class Picture:
    def __init__(self, width, height, pixels):
        self.width, self.height = width, height
        channels = (pixels[0::3], pixels[1::3], pixels[2::3])
        self.colours = list(zip(*channels))
        # One byte per pixel, 1 for black, so that runs are found by a regular expression.
        self.black = bytes(1 if (r | g | b) == 0 else 0 for r, g, b in self.colours)

    @staticmethod
    def longest_run(mask):
        return max((len(run) for run in BLACK_RUN.findall(mask)), default=0)

    def row_run(self, y, x0=0, x1=None):
        x1 = self.width - 1 if x1 is None else x1
        start = y * self.width
        return self.longest_run(self.black[start + x0:start + x1 + 1])

    def column_run(self, x, y0=0, y1=None):
        y1 = self.height - 1 if y1 is None else y1
        return self.longest_run(self.black[x + y0 * self.width:x + y1 * self.width + 1:self.width])


def find_frame(picture, min_width, min_height):
    rows = [y for y in range(picture.height) if picture.row_run(y) >= min_width]
    columns = [x for x in range(picture.width) if picture.column_run(x) >= min_height]
    if not rows or not columns:
        return None
    return min(columns), min(rows), max(columns), max(rows)


def count_colours(picture, left, top, right, bottom):
    counts = Counter()
    for y in range(top, bottom + 1):
        start = y * picture.width
        counts.update(picture.colours[start + left:start + right + 1])
    return counts


def check(picture, width, height):
    # Half the expected size tells the frame from the shorter tick marks and label strokes.
    frame = find_frame(picture, width // 2, height // 2)
    if frame is None:
        return False, "no black frame found"
    left, top, right, bottom = frame
    found_width, found_height = right - left + 1, bottom - top + 1
    inside = (left + 1, top + 1, right - 1, bottom - 1)
    counts = count_colours(picture, *inside)
    area = max(1, (right - left - 1) * (bottom - top - 1))
    white = counts.get(WHITE, 0)
    black = counts.get(BLACK, 0)
    maroon = counts.get(MAROON, 0)
    green = counts.get(GREEN, 0)
    axis_row = any(picture.row_run(y, inside[0], inside[2]) >= found_width // 2
                   for y in range(inside[1], inside[3] + 1))
    axis_column = any(picture.column_run(x, inside[1], inside[3]) >= found_height // 2
                      for x in range(inside[0], inside[2] + 1))
    summary = (f"frame {found_width}x{found_height} at {left},{top}; white {white}, black {black}, "
               f"maroon {maroon}, green {green}; energy axis {axis_row}, value axis {axis_column}")
    failures = []
    if (found_width, found_height) != (width, height):
        failures.append(f"picture is {found_width}x{found_height}, expected {width}x{height}")
    if white < area // 2:
        failures.append("less than half of the picture is white")
    if not (axis_row and axis_column):
        failures.append("an axis line is missing")
    if maroon < MIN_CURVE_PIXELS or green < MIN_CURVE_PIXELS:
        failures.append(f"fewer than {MIN_CURVE_PIXELS} pixels of a curve colour")
    if failures:
        return False, summary + "; " + "; ".join(failures)
    return True, summary


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    width, height = int(sys.argv[1]), int(sys.argv[2])
    try:
        picture = Picture(*read_ppm(sys.stdin.buffer.read()))
    except (ValueError, IndexError) as error:
        print(f"unreadable screenshot: {error}")
        return 1
    passed, summary = check(picture, width, height)
    print(summary)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
