# shellcheck shell=bash
# The script tests' one way to check: `check WHAT COMMAND...` runs COMMAND, says ok or FAIL for
# WHAT, and counts the failures in $failures, so a test goes on to tell every check it makes.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
