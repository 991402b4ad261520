#!/usr/bin/env bash
# Every test's name ends at the test's own name, a parameter shown once: an anchored -R pattern
# finds a parameterised test.
#   test_names_test.sh <build dir> <ctest>
set -uo pipefail
build_dir="$1"
ctest="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# ctest in a folder of its own that takes the build's tests, so its logs stay out of the build.
printf 'subdirs("%s")\n' "$build_dir" >"$work/CTestTestfile.cmake"
listed="$(cd "$work" && "$ctest" -N)" || { echo "FAIL: ctest -N failed"; exit 1; }
count="$(grep -cE '^ *Test +#[0-9]+: ' <<<"$listed")"
[ "$count" -gt 0 ] || { echo "FAIL: no tests listed"; exit 1; }
bad="$(grep -E '^ *Test +#[0-9]+: .*( #|GetParam)' <<<"$listed")"
if [ -n "$bad" ]; then
  echo "FAIL: names that go on after the test's name:"
  echo "$bad"
  exit 1
fi
if ! (cd "$work" && "$ctest" -N -R 'LinkSoak\.RightBytesOrALinkMessage/corrupt$') | grep -q "Total Tests: 1"; then
  echo "FAIL: -R 'LinkSoak.RightBytesOrALinkMessage/corrupt\$' does not find the test"
  exit 1
fi
echo "$count names, each ending at its test's name"
