#!/usr/bin/env bash
# Runs the real program in a private X server and drives it with real key and mouse events, as a
# user who started it from the repository root: load examples/example.xas (F3), plot it (F5), zoom
# one step, check a screenshot of the plot, then click a range field of the main window and check
# that its marker appears in the plot, show the derivative, merge, align and remove a point, load
# the scans of a file, type a zoom into the plot window's field, and start it again with the
# project as its argument. The manual must lie beside the program.
#
# Usage: smoke_test.sh ONDULIS_EXECUTABLE REPOSITORY_ROOT ARTIFACTS_FOLDER
# Needs Xvfb, xdotool, xdpyinfo, ImageMagick (import, convert) and /usr/bin/python3.
# ONDULIS_SMOKE_WM names a window manager to run in the X server (none by default).
# Exit status 0 on pass; otherwise the reason is printed and the screenshots are kept.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 ONDULIS_EXECUTABLE REPOSITORY_ROOT ARTIFACTS_FOLDER" >&2
    exit 2
fi
program=$(realpath "$1")
root=$(realpath "$2")
artifacts=$3
checker=$(dirname "$(realpath "$0")")/check_plot_picture.py
marker_checker=$(dirname "$(realpath "$0")")/check_marker.py
window_manager=${ONDULIS_SMOKE_WM:-}

# The machine may be heavily loaded: every wait polls up to its own limit, and the whole run
# stays within the budget so that the program and the server are gone before ctest gives up.
budget=${ONDULIS_SMOKE_BUDGET:-200}
poll_interval=0.25

# Picture sizes: 600 x 400 at 100 %, one zoom step of 25 % more gives 750 x 500.
plot_size_100=(600 400)
plot_size_125=(750 500)
# The plot window is enlarged so that the zoomed picture fits without scrolling, and placed beside
# the main window so that both can be clicked and photographed.
plot_window_size=(1000 640)
plot_window_place=(500 0)
# The main window's client area below its menu bar, and the centre of PreAEdit in it: the options
# box at 8, 8, GroupBox1 at 11, 231 in it, the field at 25, 83 in that, 60 x 21.
main_client_height=502
pre_a_edit_x=$((8 + 11 + 25 + 30))
pre_a_edit_y=$((8 + 231 + 83 + 10))
# Centre of ZoomUpDown's up arrow in the plot window: the panel's contents start 8 pixels from
# its left edge, the control sits at 83, 11 in Panel1 and is 15 x 21, the up arrow its top half.
zoom_up_x=$((8 + 83 + 7))
zoom_up_y=$((11 + 5))
# Centre of ZoomEdit: at 44, 11 in Panel1, 39 x 21.
zoom_edit_x=$((8 + 44 + 19))
zoom_edit_y=$((11 + 10))

for tool in Xvfb xdotool xdpyinfo /usr/bin/import /usr/bin/convert /usr/bin/python3 timeout \
    $window_manager; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/ensure-packages.sh installs it)"
        exit 1
    fi
done

[ -f "$root/examples/example.xas" ] || {
    echo "FAIL: no examples/example.xas in $root"
    exit 1
}
# F1 opens the manual beside the program.
[ -f "$(dirname "$program")/Ondulis.pdf" ] || {
    echo "FAIL: no Ondulis.pdf beside $program"
    exit 1
}
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
work=$(mktemp -d "${TMPDIR:-/tmp}/ondulis-smoke.XXXXXX")
xvfb_pid=
wm_pid=
ondulis_pid=

cleanup() {
    local pid
    for pid in $ondulis_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $ondulis_pid $wm_pid $xvfb_pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*"
    if [ -n "${DISPLAY:-}" ]; then
        /usr/bin/import -window root "$artifacts/smoke-screen.png" 2>/dev/null || true
    fi
    if [ -s "$work/ondulis.log" ]; then
        echo "--- program output:"
        cat "$work/ondulis.log"
    fi
    exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS (or when
# the budget runs out).
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    [ "$deadline" -gt "$budget" ] && deadline=$budget
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        if [ -n "$ondulis_pid" ] && ! kill -0 "$ondulis_pid" 2>/dev/null; then
            fail "the program ended unexpectedly"
        fi
        sleep "$poll_interval"
    done
}

# The id of the one visible window whose title is exactly TITLE.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}

window_shown() {
    [ -n "$(visible_window "$1")" ]
}

window_gone() {
    ! window_shown "$1"
}

# Error boxes are captioned like the main window; any second "Ondulis" window is one.
error_box() {
    xdotool search --onlyvisible --name '^Ondulis$' 2>/dev/null | grep -v -x "$main_window" |
        head -n 1 || true
}

fail_on_error_box() {
    local box
    box=$(error_box)
    if [ -n "$box" ]; then
        /usr/bin/import -window "$box" "$artifacts/smoke-error.png" 2>/dev/null || true
        fail "the program showed an error box ($artifacts/smoke-error.png)"
    fi
}

# press_until KEY TITLE SECONDS: gives the main window the focus and presses KEY until a window
# titled TITLE shows; a key pressed before the window takes input is lost, so it is repeated.
press_until() {
    local key=$1 title=$2 limit=$3 _
    for _ in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$main_window" 2>/dev/null || true
        xdotool key "$key"
        if wait_until "$((limit / 3))" window_shown "$title"; then
            return 0
        fi
        fail_on_error_box
    done
    return 1
}

# marker_drawn BEFORE FILE: takes a screenshot of the plot window into FILE and checks that it
# differs from BEFORE by the marker line; the verdict is kept in $work/check.txt.
marker_drawn() {
    if ! /usr/bin/import -window "$plot_window" "$2" 2>/dev/null; then
        echo "no screenshot of the plot window" >"$work/check.txt"
        return 1
    fi
    /usr/bin/convert "$1" -depth 8 "$work/before.ppm" &&
        /usr/bin/convert "$2" -depth 8 "$work/after.ppm" &&
        /usr/bin/python3 "$marker_checker" "$work/before.ppm" "$work/after.ppm" >"$work/check.txt" 2>&1
}

# screenshot_matches FILE WIDTH HEIGHT: takes a screenshot of the plot window into FILE and
# checks it; the checker's verdict is kept in $work/check.txt.
screenshot_matches() {
    if ! /usr/bin/import -window "$plot_window" "$1" 2>/dev/null; then
        echo "no screenshot of the plot window" >"$work/check.txt"
        return 1
    fi
    /usr/bin/convert "$1" -depth 8 ppm:- | /usr/bin/python3 "$checker" "$2" "$3" >"$work/check.txt" 2>&1
}

start_x_server() {
    # Xvfb picks a free display itself and writes its number once it accepts connections. Without
    # -noreset it resets when its last client leaves, refusing the program that connects right
    # after the check below.
    timeout -k 5 "$((budget + 30))" Xvfb -displayfd 3 -noreset -screen 0 1600x1024x24 -nolisten tcp \
        3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if ! wait_until 30 test -s "$work/display"; then
        cat "$work/xvfb.log"
        fail "Xvfb did not start"
    fi
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
    wait_until 30 xdpyinfo || fail "X server $DISPLAY does not answer"
    echo "X server on $DISPLAY"
}

start_window_manager() {
    [ -n "$window_manager" ] || return 0
    timeout -k 5 "$((budget + 20))" "$window_manager" </dev/null >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 2
    kill -0 "$wm_pid" 2>/dev/null || {
        cat "$work/wm.log"
        fail "the window manager $window_manager did not start"
    }
    echo "window manager: $window_manager"
}

# start_program [FILE...]: the files are given to the program as the file manager gives them.
start_program() {
    # Started from the repository root, as ./run.sh does; home and runtime folders of its own, so
    # the file dialog's saved state stays out of the user's home.
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    (
        cd "$root"
        # No desktop environment, so that Qt shows its own file dialog, not a native one.
        exec env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
            -u GNOME_DESKTOP_SESSION_ID -u QT_QPA_PLATFORMTHEME \
            HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
            QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
            timeout -k 5 "$((budget + 20))" "$program" "$@" </dev/null >"$work/ondulis.log" 2>&1
    ) &
    ondulis_pid=$!
    wait_until 60 window_shown Ondulis || fail "the main window \"Ondulis\" did not show"
    main_window=$(visible_window Ondulis)
    # A window manager may place it anywhere; the plot window goes to its right.
    xdotool windowmove "$main_window" 0 0
}

load_project() {
    local project=$root/examples/example.xas dialog _
    press_until F3 "Projekt laden\.\.\." 60 || fail "F3 did not open \"Projekt laden...\""
    dialog=$(visible_window "Projekt laden\.\.\.")
    # Qt's own dialog, in German.
    /usr/bin/import -window "$dialog" "$artifacts/smoke-file-dialog.png" 2>/dev/null || true
    # Qt's dialog starts with the focus in its file name field: the full path and Enter open it.
    for _ in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool key ctrl+a
        xdotool type --delay 30 "$project"
        xdotool key Return
        wait_until 20 window_gone "Projekt laden\.\.\." && break
    done
    window_gone "Projekt laden\.\.\." || fail "the file dialog did not accept $project"
    # A load error shows a box; one that shows later blocks the plot command and is found there.
    fail_on_error_box
    /usr/bin/import -window "$main_window" "$artifacts/smoke-main.png" 2>/dev/null ||
        fail "no screenshot of the main window"
}

# window_size WINDOW: "WIDTH HEIGHT"
window_size() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$1")
    echo "$(sed -n 's/^WIDTH=//p' <<<"$geometry") $(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
}

window_has_size() {
    [ "$(window_size "$1")" = "$2 $3" ]
}

plot_project() {
    press_until F5 "Ondulis - Grafikausgabe" 60 || {
        fail_on_error_box
        fail "F5 did not show the plot window \"Ondulis - Grafikausgabe\""
    }
    plot_window=$(visible_window "Ondulis - Grafikausgabe")
    # It opens large enough for the picture at 100 % beside the legend panel, and it can be made
    # larger.
    local opened
    opened=$(window_size "$plot_window")
    [ "${opened% *}" -ge 745 ] && [ "${opened#* }" -ge 514 ] ||
        fail "the plot window opened at $opened, too small for the picture at 100 %"
    echo "plot window opened at $opened"
    # Without a window manager the size is set at once; the screenshot wait covers the repaint.
    xdotool windowsize "$plot_window" "${plot_window_size[@]}"
    xdotool windowmove "$plot_window" "${plot_window_place[@]}"
    wait_until 10 window_has_size "$plot_window" "${plot_window_size[@]}" ||
        fail "the plot window could not be resized to ${plot_window_size[*]}: $(window_size "$plot_window")"
    if ! wait_until 60 screenshot_matches "$artifacts/smoke-plot-100.png" "${plot_size_100[@]}"; then
        fail_on_error_box
        fail "the plot at 100 % is wrong: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-plot-100.png)"
    fi
    echo "plot at 100 %: $(cat "$work/check.txt")"
}

# A single click: a repeated click would zoom further, so the wait covers a slow re-render.
zoom_one_step() {
    timeout 10 xdotool mousemove --sync --window "$plot_window" "$zoom_up_x" "$zoom_up_y" || true
    xdotool click 1
    if ! wait_until 60 screenshot_matches "$artifacts/smoke-plot.png" "${plot_size_125[@]}"; then
        fail_on_error_box
        fail "the plot after one zoom step is wrong: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-plot.png)"
    fi
    echo "plot at 125 %: $(cat "$work/check.txt")"
}

# A zoom typed into the field takes effect on Enter: back to 100 %.
zoom_typed() {
    timeout 10 xdotool mousemove --sync --window "$plot_window" "$zoom_edit_x" "$zoom_edit_y" || true
    xdotool click 1
    xdotool key ctrl+a
    xdotool type --delay 30 100
    xdotool key Return
    if ! wait_until 60 screenshot_matches "$artifacts/smoke-plot-typed.png" "${plot_size_100[@]}"; then
        fail_on_error_box
        fail "the plot after typing the zoom 100 is wrong: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-plot-typed.png)"
    fi
    echo "plot at a typed 100 %: $(cat "$work/check.txt")"
}

# With the plot window in front, a click into PreAEdit shows the marker at its value at once.
marker_on_entering_range_field() {
    local height menu_height
    height=$(xdotool getwindowgeometry --shell "$main_window" | sed -n 's/^HEIGHT=//p')
    menu_height=$((height - main_client_height))
    timeout 10 xdotool mousemove --sync --window "$main_window" "$pre_a_edit_x" \
        "$((menu_height + pre_a_edit_y))" || true
    xdotool click 1
    if ! wait_until 30 marker_drawn "$artifacts/smoke-plot.png" "$artifacts/smoke-marker.png"; then
        fail_on_error_box
        fail "no marker after clicking PreAEdit: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-marker.png)"
    fi
    echo "marker: $(cat "$work/check.txt")"
    /usr/bin/import -window "$main_window" "$artifacts/smoke-main-editing.png" 2>/dev/null || true
}

# plot_differs BEFORE FILE: a screenshot of the plot window into FILE that differs from BEFORE in
# more than 2000 pixels; the count is kept in $work/check.txt.
plot_differs() {
    /usr/bin/import -window "$plot_window" "$2" 2>/dev/null || return 1
    local differing
    differing=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)
    echo "$differing pixels differ" >"$work/check.txt"
    [ "${differing%%.*}" -gt 2000 ] 2>/dev/null
}

# F6 ("Grafik" / "Ableitung zeigen") draws the derivatives into the plot window, and again the
# values.
derivative_view() {
    local _
    timeout 10 xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    xdotool key F6
    if ! wait_until 60 plot_differs "$artifacts/smoke-marker.png" "$artifacts/smoke-derivative.png"; then
        fail_on_error_box
        fail "F6 did not draw the derivative: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-derivative.png)"
    fi
    echo "derivative: $(cat "$work/check.txt")"
    timeout 10 xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    xdotool key F6
    wait_until 60 plot_differs "$artifacts/smoke-derivative.png" "$work/values-again.png" ||
        fail "F6 again did not draw the values: $(cat "$work/check.txt")"
    fail_on_error_box
}

# Ctrl+M merges the two plotted spectra of the example into a third curve; Ctrl+R aligns the
# plotted ones to the merge, now shown; a Ctrl+click into the picture removes a point. None of
# them may show an error box.
merge_align_remove() {
    timeout 10 xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    xdotool key ctrl+m
    if ! wait_until 60 plot_differs "$work/values-again.png" "$artifacts/smoke-merge.png"; then
        fail_on_error_box
        fail "Ctrl+M did not draw the merge: $(cat "$work/check.txt")" \
            "(screenshot $artifacts/smoke-merge.png)"
    fi
    echo "merge: $(cat "$work/check.txt")"
    timeout 10 xdotool windowfocus --sync "$main_window" 2>/dev/null || true
    xdotool key ctrl+r
    sleep 2
    fail_on_error_box
    timeout 10 xdotool mousemove --sync --window "$plot_window" 600 300 || true
    xdotool keydown ctrl click 1 keyup ctrl
    sleep 2
    fail_on_error_box
    echo "aligned and removed a point without an error box"
}

# A multi-scan text file of three scans through "Messdaten laden...": the scan dialog shows, and OK (the
# default button, all scans chosen) loads them without an error box.
load_scans() {
    local scan_file=$root/tests/data/twoc.dat dialog _
    press_until ctrl+l "Messdaten laden\.\.\." 60 || fail "Ctrl+L did not open \"Messdaten laden...\""
    dialog=$(visible_window "Messdaten laden\.\.\.")
    for _ in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool key ctrl+a
        xdotool type --delay 30 "$scan_file"
        xdotool key Return
        wait_until 20 window_gone "Messdaten laden\.\.\." && break
    done
    window_gone "Messdaten laden\.\.\." || fail "the file dialog did not accept $scan_file"
    wait_until 30 window_shown "Scans auswählen" || {
        fail_on_error_box
        fail "loading $scan_file did not show \"Scans auswählen\""
    }
    dialog=$(visible_window "Scans auswählen")
    /usr/bin/import -window "$dialog" "$artifacts/smoke-scan-dialog.png" 2>/dev/null || true
    for _ in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool key Return
        wait_until 20 window_gone "Scans auswählen" && break
    done
    window_gone "Scans auswählen" || fail "OK did not close \"Scans auswählen\""
    fail_on_error_box
    echo "scans: the dialog loaded the scans of $(basename "$scan_file")"
}

# Started again with the project as its argument (a name relative to the repository root, as a
# shell passes it), the program has loaded it: F5 plots it at once.
restart_with_project() {
    local first=$ondulis_pid
    ondulis_pid=
    kill "$first" 2>/dev/null || true
    wait "$first" 2>/dev/null || true
    wait_until 30 window_gone Ondulis || fail "the program did not end"
    start_program examples/example.xas
    fail_on_error_box
    plot_project
    echo "started with examples/example.xas: the plot shows it"
}

start_x_server
start_window_manager
start_program
load_project
plot_project
zoom_one_step
marker_on_entering_range_field
derivative_view
merge_align_remove
load_scans
zoom_typed
restart_with_project
echo "PASS: screenshots in $artifacts (smoke-main.png, smoke-plot.png, smoke-marker.png, smoke-derivative.png)"
