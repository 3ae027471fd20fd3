#!/usr/bin/env bash
# Builds Nyxpad L the ways users and packagers do, warnings as errors, each leg in its own tree
# under build-matrix/, and prints how long each leg took.
#   build-matrix.sh [LEG ...]   legs: gcc-release gcc-hardening clang no-gui qt6 (default: all)
#   gcc-release     GCC, Release, the programs
#   gcc-hardening   GCC, build type None with Debian's hardening flags (dpkg-buildflags), the programs
#   clang           clang, RelWithDebInfo, the programs, tests and the header check; runs the
#                   tests (the benchmarks are GCC's business, in scripts/test.sh)
#   no-gui          GCC without Qt (find_package(Qt5) is made to fail): nyxpad-cli and the header
#                   check, and that nyxpad-cli links no Qt; NYX_NO_GUI_TESTS=1 also builds and
#                   runs the tests (CI runs them built without Qt on arm64 and s390x instead)
#   qt6             GCC with -DNYX_QT_VERSION=6: the window, its tests and the header check; runs
#                   the window tests (ctest -L window: ui_tests and the Xvfb smoke test)
set -euo pipefail
cd "$(dirname "$0")/.."
legs=("$@")
[ ${#legs[@]} -eq 0 ] && legs=(gcc-release gcc-hardening clang no-gui qt6)
jobs=$(nproc)
report=()

# configure_and_build DIR [CMAKE OPTION ...]; builds everything, or the targets in $targets.
configure_and_build() {
    local dir=$1 target target_options=()
    shift
    for target in ${targets:-}; do target_options+=(--target "$target"); done
    cmake -S . -B "$dir" -DNYX_WERROR=ON "$@" >"$dir.log" 2>&1 || { cat "$dir.log"; return 1; }
    cmake --build "$dir" -j"$jobs" "${target_options[@]}" >>"$dir.log" 2>&1 ||
        { grep -E 'error|warning' "$dir.log" | head -50; return 1; }
}

run_leg() {
    local dir=build-matrix/$1
    mkdir -p build-matrix
    case $1 in
        gcc-release)
            CXX=g++ configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release ;;
        gcc-hardening)
            local cxxflags cppflags ldflags
            cxxflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
            cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
            ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
            CXX=g++ CXXFLAGS="$cxxflags $cppflags" LDFLAGS="$ldflags" \
                configure_and_build "$dir" -DCMAKE_BUILD_TYPE=None ;;
        clang)
            CXX=clang++ configure_and_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DNYX_BUILD_TESTS=ON -DNYX_CHECK_HEADERS=ON
            ctest --test-dir "$dir" -j"$jobs" --output-on-failure >"$dir.test.log" 2>&1 ||
                { tail -40 "$dir.test.log"; return 1; }
            grep -E "tests passed" "$dir.test.log" ;;
        no-gui)
            local tests=OFF no_gui_targets="nyxpad-cli nyx_header_check"
            if [ "${NYX_NO_GUI_TESTS:-0}" = 1 ]; then
                tests=ON
                no_gui_targets=""
            fi
            CXX=g++ targets=$no_gui_targets configure_and_build "$dir" -DNYX_BUILD_GUI=OFF \
                -DNYX_BUILD_TESTS=$tests -DNYX_CHECK_HEADERS=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON
            if ldd "$dir/src/nyxpad-cli" | grep -q 'libQt'; then
                echo "nyxpad-cli links Qt"
                return 1
            fi
            "$dir/src/nyxpad-cli" --version
            [ "$tests" = ON ] || return 0
            ctest --test-dir "$dir" -j"$jobs" --output-on-failure >"$dir.test.log" 2>&1 || { tail -40 "$dir.test.log"; return 1; }
            grep -E "tests passed" "$dir.test.log" ;;
        qt6)
            CXX=g++ targets="nyxpad ui_tests nyx_header_check" configure_and_build "$dir" \
                -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNYX_QT_VERSION=6 -DNYX_BUILD_TESTS=ON \
                -DNYX_CHECK_HEADERS=ON
            if ! ldd "$dir/src/nyxpad" | grep -q 'libQt6Widgets'; then
                echo "nyxpad does not link Qt 6"
                return 1
            fi
            ctest --test-dir "$dir" -L window -j"$jobs" --output-on-failure >"$dir.test.log" 2>&1 ||
                { tail -40 "$dir.test.log"; return 1; }
            grep -E "tests passed" "$dir.test.log" ;;
        *)
            echo "unknown leg $1" >&2
            return 2 ;;
    esac
}

for leg in "${legs[@]}"; do
    start=$(date +%s)
    echo "== $leg"
    run_leg "$leg"
    report+=("$leg: $(($(date +%s) - start)) s")
done
printf '%s\n' "${report[@]}"
