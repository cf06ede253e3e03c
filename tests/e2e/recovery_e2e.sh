#!/usr/bin/env bash
# Crash recovery end to end, with the real editor on a virtual X display driven by xdotool:
#  1. orv opens a document; a wire is drawn, undone (Ctrl+Z) and redone (Ctrl+Y); autosave
#     (every second here) copies it; the process is killed with SIGKILL.
#  2. orv starts again, offers the copy, Alt+R restores it; Ctrl+S writes it over the original
#     file, which must then hold exactly what orv-cli resave makes of the copy; a clean exit
#     leaves the recovery folder empty.
#  3. The same crash again; this time Alt+D discards the copy, which is then gone.
# Usage: recovery_e2e.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "recovery_e2e: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
orv_pid=""
cleanup() {
    [ -n "$orv_pid" ] && kill -9 "$orv_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "recovery_e2e: $*" >&2
    exit 1
}

# Every setting and file of these runs stays in the scratch folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
org="Local AppWizard-Generated Applications"
mkdir -p "$XDG_CONFIG_HOME/$org"
printf '[autosave]\nintervalSeconds=1\n' >"$XDG_CONFIG_HOME/$org/orv.conf"
recovery="$XDG_DATA_HOME/$org/orv/recovery"
# X's own libraries keep allocations to the end; leaks are the unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export QT_QPA_PLATFORM=xcb

# A free display.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

doc="$work/circuit.xml"
printf '<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">\r\n<Page width=0 height=0 name="P">\r\n<Components>\r\n</Components>\r\n<Vertices>\r\n</Vertices>\r\n<Connections>\r\n</Connections>\r\n</Page>\r\n</Document>\r\n' >"$doc"
cp "$doc" "$work/original.xml"

# Waits (up to $2 seconds) until the command $1 succeeds.
wait_for() {
    local tries=$(($2 * 10))
    for _ in $(seq "$tries"); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

start_orv() {
    "$build/orv" "$doc" >>"$work/orv.log" 2>&1 &
    orv_pid=$!
}

main_window() {
    xdotool search --onlyvisible --name "^Schematic" 2>/dev/null | head -n 1
}

copies() {
    ls "$recovery"/orv-*.xml 2>/dev/null || true
}

# Draws a wire on the empty page: a drag in the middle of the editing area.
draw_wire() {
    local window=$1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" 520 420 mousedown 1
    xdotool mousemove --window "$window" 560 430
    xdotool mousemove --window "$window" 640 470
    xdotool mouseup 1
}

crash_after_edit() {
    start_orv
    wait_for '[ -n "$(main_window)" ]' 60 || fail "the editor window did not appear"
    local window
    window=$(main_window)
    sleep 1
    draw_wire "$window"
    sleep 0.5
    xdotool key ctrl+z
    sleep 0.5
    xdotool key ctrl+y
    # The copy comes within the interval; one more round makes sure it holds the last state.
    wait_for '[ -n "$(copies)" ]' 30 || fail "no autosave copy appeared: $(cat "$work/orv.log")"
    sleep 2.5
    local copy
    copy=$(copies)
    [ "$(echo "$copy" | wc -l)" -eq 1 ] || fail "expected one copy, found: $copy"
    case "$copy" in
    *"orv-$orv_pid-"*) ;;
    *) fail "the copy $copy does not carry the process id $orv_pid" ;;
    esac
    cp "$copy" "$work/screen.xml"
    grep -q "<Connection " "$work/screen.xml" || fail "the copy does not hold the wire drawn"
    kill -9 "$orv_pid"
    wait "$orv_pid" 2>/dev/null || true
    orv_pid=""
    cmp -s "$doc" "$work/original.xml" || fail "autosave touched the document's own file"
}

# Answers the recovery dialog with the key $1 and waits for the editor's window.
answer_recovery() {
    start_orv
    wait_for 'xdotool search --onlyvisible --name "^Recover documents" >/dev/null 2>&1' 60 ||
        fail "no recovery dialog: $(cat "$work/orv.log")"
    local dialog
    dialog=$(xdotool search --onlyvisible --name "^Recover documents" | head -n 1)
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool key "$1"
    wait_for '! xdotool search --onlyvisible --name "^Recover documents" >/dev/null 2>&1' 20 ||
        fail "the recovery dialog did not close on $1"
}

exit_cleanly() {
    local window
    window=$(main_window)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+f
    sleep 0.5
    xdotool key x
    wait_for '! kill -0 "$orv_pid" 2>/dev/null' 30 || fail "the editor did not exit"
    orv_pid=""
}

# --- crash, restore, save
crash_after_edit
answer_recovery alt+r
wait_for '[ -n "$(main_window)" ]' 20 || fail "no editor window after restoring"
sleep 1
window=$(main_window)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+s
wait_for '! cmp -s "$doc" "$work/original.xml"' 20 || fail "Ctrl+S did not write the restored document to its file"
sleep 0.5
"$build/orv-cli" resave "$work/screen.xml" "$work/expected.xml"
cmp "$doc" "$work/expected.xml" || fail "the restored document differs from what was on screen"
exit_cleanly
[ -z "$(ls -A "$recovery" | grep -v '^kept$' || true)" ] || fail "a clean exit left files: $(ls "$recovery")"

# --- crash, discard
cp "$work/original.xml" "$doc"
crash_after_edit
answer_recovery alt+d
sleep 0.5
[ -z "$(copies)" ] || fail "discard left the copy: $(copies)"
cmp -s "$doc" "$work/original.xml" || fail "discard changed the document's file"
exit_cleanly
[ -z "$(ls -A "$recovery" | grep -v '^kept$' || true)" ] || fail "a clean exit left files: $(ls "$recovery")"
echo "recovery_e2e: passed"
