#!/usr/bin/python3
"""Checks that the range marker was drawn between two screenshots of the plot window.

Usage: check_marker.py BEFORE.ppm AFTER.ppm  (binary PPM, P6, 8 bit)

Inside the picture's black frame the screenshots must differ in one or two adjacent columns
only, each over at least half the picture's height: the marker's vertical line. Prints one line
of measurements; exit status 0 on pass, 1 on fail.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_plot_picture import Picture, find_frame, read_ppm  # noqa: E402

MIN_PICTURE_SIDE = 200


def read_picture(file_name):
    with open(file_name, "rb") as file:
        return Picture(*read_ppm(file.read()))


def changed_columns(before, after, left, top, right, bottom):
    """Number of changed pixels per column inside the frame."""
    changed = {}
    for x in range(left + 1, right):
        count = sum(1 for y in range(top + 1, bottom)
                    if before.colours[y * before.width + x] != after.colours[y * after.width + x])
        if count:
            changed[x] = count
    return changed


def check(before, after):
    if (before.width, before.height) != (after.width, after.height):
        return False, "the screenshots differ in size"
    frame = find_frame(after, MIN_PICTURE_SIDE, MIN_PICTURE_SIDE)
    if frame is None:
        return False, "no black frame found"
    left, top, right, bottom = frame
    changed = changed_columns(before, after, *frame)
    summary = f"changed columns {sorted(changed.items())[:6]} inside the frame at {left},{top}"
    columns = sorted(changed)
    if not columns:
        return False, summary + "; no marker"
    if columns[-1] - columns[0] > 1:
        return False, summary + "; more than a vertical line changed"
    if max(changed.values()) < (bottom - top) // 2:
        return False, summary + "; the changed line is too short for the marker"
    return True, summary


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        before, after = read_picture(sys.argv[1]), read_picture(sys.argv[2])
    except (OSError, ValueError, IndexError) as error:
        print(f"unreadable screenshot: {error}")
        return 1
    passed, summary = check(before, after)
    print(summary)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
