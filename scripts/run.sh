#!/usr/bin/env bash
# Builds the program and its modules, registers every module in the user's registry and starts the
# program. (scripts/test.sh builds the test programs as well.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target program
bin=build/default/bin
lib=build/default/lib
shopt -s nullglob nocasematch
for module in "$lib"/*.so; do
  case "$(basename "$module")" in
    libplatform*|libeepromimage*|lib*Common*|*test*) continue ;;
  esac
  "$bin/regsvr" "$module"
done
"$bin/TarselSA" /RegServer
exec "$bin/TarselSA" "$@"
