# shellcheck shell=bash
# What the zelkora-cards script tests share, sourced with the build directory as its argument:
# the tool, a temporary folder $work removed at the end, the pass and fail counts, and `run`.
# Not named test_*.sh, so that CMake does not take it for a test of its own.

tool="$1/src/tools/zelkora-cards"
work=$(mktemp -d)
# Tests lock files and folders away; unlocked first so that everything is removed.
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# Runs the tool, keeping its exit status in $status, standard output in $output, errors in $errors.
# shellcheck disable=SC2034 # read by the tests that source this
run() {
  output=$("$tool" "$@" 2>"$work/stderr")
  status=$?
  errors=$(cat "$work/stderr")
}

expect_status() { # expected, what
  if [ "$status" -eq "$1" ]; then pass; else fail "$2: exit $status, expected $1"$'\n'"$(cat "$work/stderr" 2>/dev/null)"; fi
}

# Prints the counts; the script's last command, so that its exit status tells whether all passed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
