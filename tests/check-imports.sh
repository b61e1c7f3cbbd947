#!/usr/bin/env bash
# The elevated setup program is usually started from a Downloads folder, where Windows would load a
# planted DLL of an imported name before the system's own unless the name is a KnownDLL. So its import
# table may name only KnownDLLs; everything else is loaded at run time from the system folder.
set -euo pipefail
exe=$1
allowed=" advapi32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
          shell32.dll shlwapi.dll user32.dll ws2_32.dll rpcrt4.dll combase.dll sechost.dll setupapi.dll
          psapi.dll normaliz.dll nsi.dll imagehlp.dll msctf.dll clbcatq.dll wldap32.dll "
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || { echo "no imports read from $exe"; exit 1; }
bad=0
for d in $dlls; do
  if [[ "$allowed" != *" $d "* ]]; then
    echo "import of a DLL that is not a KnownDLL: $d"
    bad=1
  fi
done
echo "imports: $(echo $dlls)"
# Hardening flags in the optional header: high-entropy VA, dynamic base, NX compatible, terminal-server aware.
chars=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^DllCharacteristics\s*\([0-9a-fA-F]*\).*/\1/p')
if (( (0x$chars & 0x8160) != 0x8160 )); then echo "DllCharacteristics $chars lacks ASLR/high-entropy VA/NX/TS-aware"; bad=1; fi
exit $bad
