#!/usr/bin/env bash
# Runs accessibility_test.py against the real program: a virtual X display, a private session
# bus (the accessibility bus is started on it by at-spi2-core's launcher) and Qt's AT-SPI bridge
# switched on. Skips, saying why, where AT-SPI or its Python bindings are missing.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
# The bindings are the system's Python's (python3-pyatspi); a python3 of its own earlier in PATH
# may lack them.
python=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || { echo "SKIPPED: python3-pyatspi (AT-SPI's bindings) is missing"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIPPED: at-spi2-core is missing"; exit 77; }
number_file=$(mktemp)
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$number_file" "$work"' EXIT
for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.1; done
[ -s "$number_file" ] || { echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$number_file")"
mkdir -p "$work/home" "$work/runtime" "$work/notes"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$here/../lsan-window.supp:print_suppressions=0"
dbus-run-session -- "$python" "$here/accessibility_test.py" "$program" "$work/notes"
