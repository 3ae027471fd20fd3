#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its window, takes a screenshot,
# closes the window as a window manager would and expects exit status 0.
set -u
program=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
# Xvfb picks a free display itself and writes its number once it accepts clients.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.1; done
if [ ! -s "$number_file" ]; then
    echo "Xvfb did not start"
    exit 1
fi
export DISPLAY=":$(head -1 "$number_file")"

export XDG_RUNTIME_DIR=$(mktemp -d)
"$program" &
app=$!
title="Nyxpad L V1.0 - Untitled (not modified) "
window=""
for _ in $(seq 300); do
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
# The other two tabs, clicked where the default style puts them, for a look at each page.
for tab in "151 87 encrypt-decrypt" "245 87 log"; do
    set -- $tab
    xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null
    sleep 0.3
    import -window "$window" "$shots/nyxpad-tab-$3.png" 2>/dev/null
done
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
