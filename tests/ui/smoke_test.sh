#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its window, takes a screenshot,
# closes the window as a window manager would and expects exit status 0.
set -u
program=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_RUNTIME_DIR=$(mktemp -d)
"$program" &
app=$!
title="Nyxpad L V1.0 - Untitled (not modified) "
window=""
for _ in $(seq 100); do
    for candidate in $(xdotool search --name "Nyxpad L" 2>/dev/null); do
        [ "$(xdotool getwindowname "$candidate")" = "$title" ] && window=$candidate
    done
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window titled '$title' appeared"
    kill $app 2>/dev/null
    exit 1
fi
sleep 0.5
import -window root "$shots/nyxpad-smoke.png" 2>/dev/null || echo "screenshot not taken (no ImageMagick)"
/usr/bin/python3 "$here/wm_close.py" "$window"
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then
    echo "the program did not end after the close request"
    kill $app
    exit 1
fi
wait $app
status=$?
echo "program ended with status $status"
exit $status
