#!/usr/bin/env bash
# Every process gets a guard of its own (not the built-in placeholder), a smashed stack ends the
# process before the damaged function returns, and the guard is ours, not the compiler runtime's.
set -uo pipefail
probe=$1
run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../scripts/wine-run"
fail=0
a=$("$run" "$probe" | tr -d '\r')
b=$("$run" "$probe" | tr -d '\r')
echo "guards: $a $b"
for g in "$a" "$b"; do
  if [[ ! "$g" =~ ^[0-9a-f]{16}$ ]] || [ "$g" = 0000000000000000 ] || [ "$g" = 2f8c1b5e7a3d9064 ]; then
    echo "not a guard of its own: '$g'"
    fail=1
  fi
done
[ "$a" != "$b" ] || { echo "two processes had the same guard"; fail=1; }
out=$("$run" "$probe" smash 2>/dev/null | tr -d '\r')
code=$?
echo "smashed: exit $code, output '$out'"
if [ "$code" = 0 ] || [[ "$out" == *returned* ]]; then
  echo "the overrun went unnoticed"
  fail=1
fi
# The compiler's own guard set-up loads the crypto provider at every start: it must not be linked.
if x86_64-w64-mingw32-objdump -p "$probe" | grep -q CryptAcquireContext; then
  echo "the compiler's guard set-up was linked"
  fail=1
fi
exit $fail
