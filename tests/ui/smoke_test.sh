#!/usr/bin/env bash
# Starts the real program on a virtual X display (no window manager) and drives it as a user
# would, taking screenshots on the way:
#   - Alt+F opens the File menu and leaves the password field as typed;
#   - the password, even shown, never reaches the clipboard or the PRIMARY selection;
#   - a note given on the command line opens once its password is typed and Enter pressed;
#   - batch encryption asks for the password once more;
#   - closing the window with unsaved text asks first, and Cancel keeps it;
#   - the window manager's close then ends the program with status 0;
#   - file names that look like Qt's options never reach Qt;
#   - nothing is written into the home folder (no QtProject.conf from the file dialog, no ~/.dbus
#     from a session bus started for a program that found none);
#   - with a session bus, the window connects to it;
#   - at QT_SCALE_FACTOR=2, under a window manager (openbox), the window opens within the screen,
#     and on a 1024x768 screen so do the window (with the strength meter's longest text), the
#     new-passphrase dialog and the About window, title bars included;
#   - a large note opens and the Find bar searches it while the window keeps answering.
set -u
program=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() {
    echo "FAILED: $*"
    exit 1
}
# Xvfb picks a free display itself and writes its number once it accepts clients. -noreset: by
# default an X server resets when its last client leaves, and a client arriving meanwhile (the
# program after xdpyinfo, or the next program after one ends) is refused.
number_file=$(mktemp)
xvfb_log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >"$xvfb_log" 2>&1 &
xvfb=$!
home=$(mktemp -d)
runtime=$(mktemp -d)
app=""
wm=""
small=""
bus=""
trap 'kill $xvfb $small $app $wm $bus 2>/dev/null; rm -rf "$number_file" "$xvfb_log" "$home" "$runtime"' EXIT
# Waits for the Xvfb started last to accept clients on its display, and exports DISPLAY.
use_new_display() {
    for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.1; done
    [ -s "$number_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$number_file")"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    cat "$xvfb_log"
    fail "Xvfb on $DISPLAY does not accept clients"
}
use_new_display
# A private, known environment: no session bus of the desktop the test may run on, no runtime
# folder but this one.
unset DBUS_SESSION_BUS_ADDRESS
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$runtime
# Under the sanitizers, the window's leak check: every allocation unwound in full, and the system
# libraries' own leaks left out (none of those libraries calls into the program's code).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$here/../lsan-window.supp:print_suppressions=0"

# The id of a window whose title is exactly $1, waited for up to $2 seconds (10 when not given).
window_named() {
    for _ in $(seq $((${2:-10} * 10))); do
        for candidate in $(xdotool search --name "${1%% *}" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$candidate")" = "$1" ]; then
                echo "$candidate"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}
# Starts openbox on the display and waits until it runs. It claims the display (and announces
# itself on the root window) before it has read its configuration; a window mapped in between is
# adopted where it stands at the end of its start, its title bar above the screen, which a busy
# machine (slow to start the window manager) would show as the program's fault. The --startup
# command runs once openbox has adopted the windows already there and places new ones.
start_window_manager() {
    wm=""
    command -v openbox >/dev/null || return 0
    local ready=$runtime/wm-ready
    rm -f "$ready"
    HOME=$runtime XDG_CACHE_HOME=$runtime/cache \
        openbox --sm-disable --startup "touch '$ready'" >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 300); do
        [ -e "$ready" ] && return 0
        sleep 0.1
    done
    fail "the window manager did not start within 30 s"
}
# Fails unless window $1's frame (its title bar and borders, as the window manager reports them)
# comes to lie within the screen of $3 by $4 pixels: the window manager frames and moves a new
# window more than once, later the busier the machine, so the frame has ten seconds to settle.
# $2 names the window in the message.
within_screen() {
    for _ in $(seq 50); do
        frame_within_screen "$@" >/dev/null && return 0
        sleep 0.2
    done
    fail "$(frame_within_screen "$@")"
}
frame_within_screen() {
    local info x y w h extents left right top bottom
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$3" ] &&
        [ $((y + h + bottom)) -le "$4" ] && return 0
    echo "$2 at scale 2 lies at $((x - left)),$((y - top)), $((w + left + right))x$((h + top + bottom)) with its frame, beyond the $3x$4 screen"
    # What the window asked of the window manager (its position hint and gravity), to tell a
    # placement of the program's from one of the window manager's.
    xprop -id "$1" WM_NORMAL_HINTS _NET_WM_STATE | sed 's/^/    /'
    return 1
}
visible_windows() { xdotool search --onlyvisible --name "" 2>/dev/null | wc -l; }
# Waits up to 10 s for more than $1 visible windows (a menu or a dialog opening).
more_windows_than() {
    for _ in $(seq 100); do
        [ "$(visible_windows)" -gt "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
shot() { import -window root "$shots/nyxpad-$1.png" 2>/dev/null || echo "screenshot $1 not taken"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

"$program" &
app=$!
window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") || fail "no main window appeared"
sleep 0.5
shot smoke

# Places in the window (scale 1, default style): the password field and its show-password
# button, the tabs, the Encrypt Files button and the editor.
click 112 45
xdotool type --delay 20 "pw"
before=$(visible_windows)
xdotool key alt+f
more_windows_than "$before" || fail "Alt+F did not open the File menu"
sleep 0.3
shot alt-f
xdotool key Escape
sleep 0.3
# Shown, the password still cannot be copied: neither Ctrl+C nor a selection reaches the
# clipboard or the PRIMARY selection.
click 112 45
xdotool key Tab space # the show-password toggle follows the field
sleep 0.3
shot password-shown
xdotool key alt+p ctrl+a ctrl+c
sleep 0.5
for selection in clipboard primary; do
    copied=$(xclip -o -selection "$selection" 2>/dev/null)
    [ -z "$copied" ] || fail "the password reached the $selection selection: '$copied'"
done
xdotool key alt+p Right Tab space # the cursor back to the end, the password hidden again

# The open dialog, cancelled: Qt would record the folder in ~/.config/QtProject.conf.
before=$(visible_windows)
xdotool key ctrl+o
more_windows_than "$before" || fail "Ctrl+O did not open the file dialog"
sleep 0.5
xdotool key Escape
for _ in $(seq 100); do [ "$(visible_windows)" -le "$before" ] && break; sleep 0.1; done

click 151 87 # "Encrypt / Decrypt"
shot tab-encrypt-decrypt
click 64 143 # Encrypt Files
confirm=$(window_named "Confirm Password") || fail "no password confirmation before encrypting"
shot confirm-password
# Typed once more, the password matches what the field kept through Alt+F and the rest: the
# file dialog follows (a mismatch would say "The passwords do not match.").
before=$(visible_windows)
xdotool type --delay 20 "pw"
xdotool key Return
for _ in $(seq 100); do xdotool getwindowname "$confirm" >/dev/null 2>&1 || break; sleep 0.1; done
more_windows_than $((before - 1)) || fail "no file dialog after the confirmation"
sleep 0.5
window_named "Nyxpad L" >/dev/null 2>&1 && fail "the field did not keep 'pw' through Alt+F"
xdotool key Escape
sleep 0.5
click 245 87 # "Log"
shot tab-log

click 40 87   # "Edit Text"
click 270 230 # into the editor
xdotool type --delay 20 "unsaved words"
/usr/bin/python3 "$here/wm_close.py" "$window"
question=$(window_named "Unsaved Changes") || fail "closing with unsaved text did not ask"
shot unsaved-question
xdotool key Escape # Cancel keeps the window and the text
for _ in $(seq 100); do xdotool getwindowname "$question" >/dev/null 2>&1 || break; sleep 0.1; done
kill -0 $app 2>/dev/null || fail "Cancel did not keep the program running"
xdotool getwindowname "$window" | grep -q "(modified)" || fail "the text was not kept"

/usr/bin/python3 "$here/wm_close.py" "$window"
window_named "Unsaved Changes" >/dev/null || fail "the second close did not ask"
xdotool key alt+d # Don't Save: give the text up and close
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then
    fail "the program did not end after the close request"
fi
wait $app
status=$?
app=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# Every word of the command line is the program's, after -- too: words that Qt would take for
# its options (here -platform offscreen, which would move the window off this display; likewise
# -platformpluginpath, which would load a library) are file names the window lists.
"$program" -- -platform offscreen &
app=$!
window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") ||
    fail "file names after -- reached Qt as its options (no window on $DISPLAY)"
/usr/bin/python3 "$here/wm_close.py" "$window"
wait $app
status=$?
app=""
[ "$status" -eq 0 ] || fail "the program given option-like file names ended with status $status"

# SIGTERM (a logout) and SIGHUP end the window by that signal, as a shell reports it.
for signal in TERM HUP; do
    "$program" &
    app=$!
    window_named "Nyxpad L V1.0 - Untitled (not modified) " >/dev/null ||
        fail "no window to send SIG$signal to"
    kill -s $signal $app
    status=0
    wait $app || status=$?
    app=""
    expected=$((128 + $(kill -l $signal)))
    [ "$status" -eq "$expected" ] || fail "SIG$signal ended the window with status $status"
done

# A note given on the command line, as a file manager passes it: the window waits with the
# password field focused, and Enter opens the note.
cli="$(dirname "$program")/nyxpad-cli"
if [ -x "$cli" ]; then
    notes=$(mktemp -d)
    printf 'crane-amused-hazard-monsoon-thrift-outfit\n' >"$notes/.pw"
    # A large note (about 20 MB of text), to open with the window responding, and to search.
    { yes "a line of a large note, from the file manager" | head -c 20000000; echo "needle"; } |
        "$cli" save -q --password-file "$notes/.pw" "$notes/n.nyx" ||
        fail "nyxpad-cli could not make a note"
    "$program" "$notes/n.nyx" &
    app=$!
    window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") || fail "no window for a note"
    sleep 0.5
    xdotool type --delay 10 "crane-amused-hazard-monsoon-thrift-outfit"
    xdotool key Return
    # 20 MB of text takes a while to decrypt and lay out in a sanitizer build on a busy machine.
    window_named "Nyxpad L V1.0 - $notes/n.nyx (not modified) " 90 >/dev/null ||
        fail "the note given on the command line did not open after Enter"
    shot note-from-file-manager
    # The Find bar on the large note: the search runs in slices, so the window keeps answering.
    click 270 230 # into the text (without a window manager, a click makes the window active)
    xdotool key ctrl+f
    sleep 0.3
    xdotool type --delay 20 "needle"
    xdotool key Return
    for _ in $(seq 50); do
        xdotool getwindowname "$window" >/dev/null 2>&1 || fail "the window stopped answering"
        sleep 0.1
    done
    shot find-bar
    xdotool getwindowname "$window" | grep -q "(not modified)" ||
        fail "searching changed the note"
    /usr/bin/python3 "$here/wm_close.py" "$window"
    wait $app
    app=""
    rm -rf "$notes"
fi

# With a session bus where a desktop session keeps it ($XDG_RUNTIME_DIR/bus, a bus daemon of this
# test's own), the window connects to it: accessibility goes through it. Every other run here has
# no bus, and starts none (the check of the home folder at the end).
if command -v dbus-daemon >/dev/null && command -v dbus-send >/dev/null; then
    HOME=$runtime dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile \
        >/dev/null 2>&1 &
    bus=$!
    for _ in $(seq 100); do [ -S "$runtime/bus" ] && break; sleep 0.1; done
    "$program" &
    app=$!
    window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") || fail "no window with a bus"
    # Calls method $1 of the bus daemon, with arguments $2...
    on_bus() {
        local method=$1
        shift
        DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus" dbus-send --session --print-reply \
            --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$method" "$@"
    }
    connected=""
    for _ in $(seq 50); do
        for name in $(on_bus ListNames | sed -n 's/.*string "\(:[^"]*\)".*/\1/p'); do
            pid=$(on_bus GetConnectionUnixProcessID "string:$name" 2>/dev/null |
                sed -n 's/.*uint32 //p')
            [ "$pid" = "$app" ] && connected=yes
        done
        [ -n "$connected" ] && break
        sleep 0.1
    done
    /usr/bin/python3 "$here/wm_close.py" "$window"
    wait $app
    app=""
    kill $bus 2>/dev/null
    wait $bus 2>/dev/null
    [ -n "$connected" ] || fail "the window did not connect to the session bus at $runtime/bus"
    rm -f "$runtime/bus"
else
    echo "not checked: the window uses a session bus (dbus-daemon and dbus-send are missing)"
fi

# Scale 2 under a real window manager, which frames the window with a title bar.
start_window_manager
QT_SCALE_FACTOR=2 "$program" &
app=$!
window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") || fail "no window at scale 2"
sleep 0.5
shot scale-2
within_screen "$window" "the window" 1280 1024
/usr/bin/python3 "$here/wm_close.py" "$window"
wait $app
status=$?
app=""
[ -n "$wm" ] && kill "$wm" 2>/dev/null

# A small screen (1024x768) at scale 2, under the window manager: the main window and the About
# window lie within the screen, title bars included; the About window scrolls what does not fit.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" >"$xvfb_log" 2>&1 &
small=$!
use_new_display
start_window_manager
QT_SCALE_FACTOR=2 "$program" &
app=$!
window=$(window_named "Nyxpad L V1.0 - Untitled (not modified) ") || fail "no window on the small screen"
sleep 1
within_screen "$window" "the window" 1024 768
# The meter's longest text (a weak password) widens nothing, and the new passphrase is shown in
# a dialog that fits the screen too.
xdotool key alt+p
xdotool type --delay 20 "a"
sleep 0.5
within_screen "$window" "the window with the meter's longest text" 1024 768
xdotool key alt+g
passphrase=$(window_named "New Passphrase") || fail "no passphrase dialog on the small screen"
sleep 0.5
shot small-screen-passphrase
within_screen "$passphrase" "the passphrase dialog" 1024 768
xdotool key Escape
for _ in $(seq 50); do xdotool getwindowname "$passphrase" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool key --window "$window" alt+o
sleep 0.5
xdotool key a
about=$(window_named "About Nyxpad L") || fail "no About window on the small screen"
sleep 0.5
shot small-screen-scale-2
within_screen "$about" "the About window" 1024 768
/usr/bin/python3 "$here/wm_close.py" "$about"
/usr/bin/python3 "$here/wm_close.py" "$window"
wait $app
app=""
[ -n "$wm" ] && kill "$wm" 2>/dev/null
kill $small 2>/dev/null

written=$(find "$home" -mindepth 1 | head -5)
[ -z "$written" ] || fail "written into the home folder: $written"
echo "program ended with status $status"
exit $status
