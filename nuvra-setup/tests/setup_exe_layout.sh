#!/usr/bin/env bash
# The setup program's file layout: every section starts on a page boundary in the file (so the loader
# can map the image instead of copying it), its imports and hardening flags pass the engine's rule,
# and its resources (manifest, icon group, version) are in place, the manifest with the project's
# version (the second argument).
set -euo pipefail
exe=$1
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dump=$(x86_64-w64-mingw32-objdump -p "$exe")
bad=0
align=$(sed -n 's/^FileAlignment\s*\([0-9a-fA-F]*\).*/\1/p' <<<"$dump")
if (( 0x$align != 0x1000 )); then echo "FileAlignment $align, not 1000"; bad=1; fi
while read -r name offset; do
  if (( 0x$offset % 0x1000 != 0 )); then echo "section $name starts at file offset $offset"; bad=1; fi
done < <(x86_64-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ {print $2, $6}')
# Resource types at the top of the tree: icon 3, icon group 14, version 16, manifest 24.
types=$(sed -n 's/^[0-9a-f]*   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' <<<"$dump" | tr '\n' ' ')
for type in 3 e 10 18; do
  [[ " $types" == *" $type "* ]] || { echo "no resource of type 0x$type (types: $types)"; bad=1; }
done
grep -aq "name=\"NuvraOffice.Setup\" version=\"$version.0\"" "$exe" || { echo "the manifest does not say version $version.0"; bad=1; }
"$here/../../tests/check-imports.sh" "$exe" || bad=1
exit $bad
