#!/usr/bin/env bash
# Builds everything, registers every module in the user's registry and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
bin=build/default/bin
lib=build/default/lib
shopt -s nullglob
for module in "$lib"/*.so; do
  case "$(basename "$module")" in
    libplatform*|libeepromimage*|libComponentCommon*|*test*) continue ;;
  esac
  "$bin/regsvr" "$module"
done
if [ -x "$bin/TarselSA" ]; then
  exec "$bin/TarselSA" "$@"
fi
echo "The TarselSA program is not built yet; the modules above are registered."
