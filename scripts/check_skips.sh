#!/usr/bin/env bash
# Fails when a test of a run did not run (skipped or disabled) and is not
# among the intended skips of tests/intended_skips.txt for that tree.
#   check_skips.sh TREE REPORT...
# TREE is the name the list gives the run (native, asan, ...); each REPORT is
# what `ctest --output-junit` wrote for the run, or a GoogleTest XML report of
# a test program that CTest runs whole.
set -euo pipefail

tree="$1"
shift
list="$(dirname "$0")/../tests/intended_skips.txt"

# The names of the cases that did not run, one a line: as CTest names them,
# or as SUITE.CASE from a GoogleTest report.
not_run() {
    sed -n -e 's/^[[:space:]]*<testcase name="\([^"]*\)".* status="\(notrun\|disabled\)".*/\1/p' \
        -e 's/^[[:space:]]*<testcase name="\([^"]*\)".* result="skipped".* classname="\([^"]*\)".*/\2.\1/p' \
        "$1" |
        sed -e 's/&quot;/"/g' -e "s/&apos;/'/g" -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g'
}

# The intended skips of this tree: "TREE NAME" lines, comments apart.
intended() {
    sed -n "s/^$tree[[:space:]]\{1,\}//p" "$list"
}

unexpected=0
for report in "$@"; do
    [ -f "$report" ] || {
        echo "no test report $report: the run did not finish"
        exit 1
    }
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        if intended | grep -qxF -- "$name"; then
            echo "skipped, as intended: $name"
        else
            echo "NOT RUN: $name"
            unexpected=$((unexpected + 1))
        fi
    done < <(not_run "$report")
done

if [ "$unexpected" -gt 0 ]; then
    echo "$unexpected test(s) of $tree did not run and are not in tests/intended_skips.txt"
    exit 1
fi
