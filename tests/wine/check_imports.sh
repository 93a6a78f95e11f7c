#!/usr/bin/env bash
# Fails when the Windows build imports a DLL or a function outside the
# allowlist: Wine implements newer APIs, so only this check catches an
# import that Windows 95 or NT 4.0 lacks.
set -euo pipefail
exe="$1"
allow="$2"
objdump="${OBJDUMP:-i686-w64-mingw32-objdump}"

# 77: skipped, where no Windows build has been made (scripts/test.sh makes one).
[ -f "$exe" ] || { echo "skipped: no $exe (the win32 preset builds it)"; exit 77; }

imports="$("$objdump" -p "$exe" | awk '
    /DLL Name:/ { dll = toupper($3) }
    /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll ": " $NF }')"
[ -n "$imports" ] || { echo "no imports found in $exe"; exit 1; }

bad=0
# No C or C++ runtime DLL, whatever the allowlist says: the first Windows 95
# releases have none of them, and without its DLL the program does not start.
runtimes="$(cut -d: -f1 <<< "$imports" | sort -u |
    grep -E '^(MSVC[RP].*|CRTDLL|UCRTBASE|API-MS-WIN-CRT-.*|LIBSTDC\+\+.*|LIBGCC.*|LIBWINPTHREAD.*)\.DLL$' || true)"
if [ -n "$runtimes" ]; then
    echo "imports a runtime DLL: $(tr '\n' ' ' <<< "$runtimes")"
    bad=1
fi
while IFS= read -r line; do
    if ! grep -qxF "$line" <(grep -v '^#' "$allow"); then
        echo "not allowed: $line"
        bad=1
    fi
done <<< "$imports"

count="$(wc -l <<< "$imports")"
if [ "$bad" -ne 0 ]; then
    echo "import check failed ($count imports)"
    exit 1
fi
echo "import check passed: $count imports, all allowed"
