#!/usr/bin/env bash
# Builds the program and its modules, registers every module in the user's registry and starts the
# program in the caller's folder with the arguments as given. A registration that fails is reported
# and the program starts all the same: it shows what is wrong with the registry itself. (scripts/test.sh
# builds the test programs and benchmarks as well.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  scripts/install-deps.sh
  cmake --preset default
  cmake --build --preset default --target program
)
bin="$root/build/default/bin"
lib="$root/build/default/lib"
shopt -s nullglob nocasematch
failed=()
for module in "$lib"/*.so; do
  case "$(basename "$module")" in
    libplatform*|libeepromimage*|lib*Common*|*test*) continue ;;
  esac
  "$bin/regsvr" "$module" || failed+=("$(basename "$module")")
done
"$bin/TarselSA" /RegServer || failed+=("TarselSA")
if ((${#failed[@]})); then
  echo "run.sh: registration failed for ${failed[*]}; starting TarselSA all the same" >&2
fi
exec "$bin/TarselSA" "$@"
