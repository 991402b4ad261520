#!/usr/bin/env bash
# scripts/run.sh with a registry that refuses registration: it says so and starts the program all
# the same. The script runs from a copy of the tree whose build step does nothing and whose bin and
# lib are the build's; regsvr and "TarselSA /RegServer" are the real ones, only the final start of
# the program is recorded instead of opening its window.
#   run_script_test.sh <source dir> <build dir> <seconds a run may take: the build's test time-out>
set -uo pipefail
source_dir="$1"
build_dir="$2"
patience="${3:-300}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

root="$work/root"
mkdir -p "$root/scripts" "$root/build/default/bin" "$work/path"
cp "$source_dir/scripts/run.sh" "$root/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/path/cmake"
chmod +x "$root/scripts/install-deps.sh" "$work/path/cmake"
ln -s "$build_dir/lib" "$root/build/default/lib"
ln -s "$build_dir/bin/regsvr" "$root/build/default/bin/regsvr"
cat >"$root/build/default/bin/TarselSA" <<EOF
#!/bin/sh
case "\$1" in
  /RegServer) exec "$build_dir/bin/TarselSA" "\$@" ;;
esac
printf '%s\n' "\$*" >"$work/started"
exit 7
EOF
chmod +x "$root/build/default/bin/TarselSA"

export QT_QPA_PLATFORM=offscreen
# One case: a registry file prepared by $2; checks whether registration must fail ($3 = fails|works).
run_case() {
  local name="$1" prepare="$2" expect="$3"
  local registry="$work/$name/registry.txt"
  mkdir -p "$work/$name"
  rm -f "$work/started"
  $prepare "$registry"
  local before=""
  [ -f "$registry" ] && before="$(cat "$registry")"
  local code=0
  (cd "$work/$name" && PATH="$work/path:$PATH" TARSELSA_REGISTRY="$registry" \
    timeout "$patience" "$root/scripts/run.sh" "a b" c >"$work/$name/out" 2>"$work/$name/err") || code=$?
  [ "$code" -eq 7 ] || fail "$name: run.sh ended with $code, not with the program's 7"
  if [ -f "$work/started" ]; then
    [ "$(cat "$work/started")" = "a b c" ] || fail "$name: the program got \"$(cat "$work/started")\""
  else
    fail "$name: the program was not started"
  fi
  if [ "$expect" = fails ]; then
    grep -q "run.sh: registration failed for .*TarselSA; starting TarselSA all the same" "$work/$name/err" ||
      fail "$name: no report of the failed registration"
    if [ -f "$registry" ] && [ ! -p "$registry" ] && [ "$(cat "$registry")" != "$before" ]; then
      fail "$name: the damaged registry file was changed"
    fi
  else
    grep -q "registration failed" "$work/$name/err" && fail "$name: a registration failed: $(cat "$work/$name/err")"
    grep -q "TarselSA.MemoryMapDump" "$registry" || fail "$name: the program was not registered"
  fi
  [ "$failures" -eq 0 ] || sed 's/^/  stderr: /' "$work/$name/err" >&2
}

damaged() { printf '[HKEY_CURRENT_USER\\Software]\nnot a line\n' >"$1"; }
fifo() { mkfifo "$1"; }
missing() { :; }

run_case damaged damaged fails
run_case fifo fifo fails
run_case missing missing works

[ "$failures" -eq 0 ] && echo "run.sh: all cases passed"
exit $((failures > 0))
