#!/bin/sh
# The Windows branches compile for Windows (MinGW-w64, syntax and types), and
# a typo seeded into one of them, which the Linux build never sees, fails the
# check.
# Usage: tst_windowssyntax.sh SOURCE_DIR BUILD_DIR
set -u
# The compilers' messages in plain ASCII, as the complaints below quote them.
export LC_ALL=C
source_dir=$1 build_dir=$2
check=$source_dir/scripts/check-windows-syntax.py

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

if python3 "$check" "$build_dir"; then
    pass "every source with a Windows branch compiles for Windows"
else
    fail "a source with a Windows branch does not compile for Windows"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvella-windows-syntax-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM

# seeded NAME SOURCE SED-EXPRESSION COMPLAINT: SOURCE with one error in its
# Windows code, which the check must report with COMPLAINT.
seeded() {
    name=$1 source=$2 expression=$3 complaint=$4
    copy=$scratch/$name-$(basename "$source")
    sed "$expression" "$source_dir/$source" >"$copy"
    if cmp -s "$copy" "$source_dir/$source"; then
        fail "$name: the seed no longer applies to $source"
        return
    fi
    if python3 "$check" "$build_dir" --source "$copy" --like "$source_dir/$source" >"$scratch/$name.log" 2>&1; then
        cat "$scratch/$name.log"
        fail "$name: the seeded error in $source passed the check"
    elif ! grep -qF -- "$complaint" "$scratch/$name.log"; then
        cat "$scratch/$name.log"
        fail "$name: the check failed on $source, but not for the seeded error"
    else
        pass "$name: the seeded error in $source fails the check"
    fi
}

# Windows-only files and the Windows branch of a file Linux builds too.
seeded console-handler platform/platform_win.cpp \
    's/CloseHandle(token);/CloseHandel(token);/' "'CloseHandel' was not declared"
seeded local-server desktop/singleinstance.cpp \
    's/qEnvironmentVariable("USERNAME")/qEnvironmentVariable(USERNAME)/' "'USERNAME' was not declared"
seeded resource-script app/orvella-player.rc \
    's/^\(    FILEVERSION .*\)$/\1,/' "syntax error"

[ "$failures" -eq 0 ]
