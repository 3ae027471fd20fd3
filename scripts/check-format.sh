#!/usr/bin/env bash
# Fails when any C++ file differs from the project's clang-format settings (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' |
    xargs -0 clang-format --dry-run --Werror
echo "formatting checked"
