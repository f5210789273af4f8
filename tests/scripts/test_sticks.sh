#!/usr/bin/env bash
# zelkora-cards import, export and sheet onto USB sticks (FAT32, exFAT and NTFS images mounted
# through their FUSE drivers), run by an ordinary user: each output holds the same bytes as in a
# folder on the local disk, a name that is taken fails without --force and keeps its file, and
# names as long as the file system allows are written. Where the drivers cannot mount (no
# /dev/fuse), the stick is skipped with the reason.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source_dir=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"
# shellcheck source-path=SCRIPTDIR source=lib/sticks.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/sticks.sh"
chmod 755 "$work" # the ordinary user reads the inputs

# The tool as the ordinary user, with run's $status, $output and $errors.
# shellcheck disable=SC2034 # $output as run gives it
run_user() {
  output=$(stick_as_user "$tool" "$@" 2>"$work/stderr")
  status=$?
  errors=$(cat "$work/stderr")
}
expect_errors() { # text, what
  if grep -qF -- "$1" <<<"$errors"; then pass; else fail "$2: messages lack '$1'"$'\n'"$errors"; fi
}
same_bytes() { # file, expected file, what
  if cmp -s "$1" "$2"; then pass; else fail "$3: '$1' differs from '$2'"; fi
}

printf 'cat\t猫\ndog\t犬\nbird\t鳥\n' >"$work/words.tsv"
cp "$source_dir/samples/jlpt-n5-vocabulary.dat" "$work/cards.dat"
chmod 644 "$work/words.tsv" "$work/cards.dat"
# A name of 255 bytes, the longest that FAT, exFAT and NTFS take. ASCII: fusefat makes no long
# name of other characters.
long=$(printf 'L%.0s' $(seq 246))-deck.tsv
[ "$(printf %s "$long" | wc -c)" -eq 255 ] || fail "the long name is not 255 bytes"

# What the commands write in a folder on the local disk: the bytes each stick must hold.
mkdir -m 777 "$work/disk"
run_user import "$work/words.tsv" -o "$work/disk"
expect_status 0 "import on the local disk"
run_user export "$work/cards.dat" -o "$work/disk/deck.tsv"
expect_status 0 "export on the local disk"

mkdir -p "$work/sticks"
for kind in "${stick_kinds[@]}"; do
  if reason=$(stick_unavailable "$kind"); then
    echo "SKIP $kind stick: $reason"
    continue
  fi
  if ! stick=$(stick_mount "$kind" "$work/sticks"); then
    fail "$kind: the stick could not be mounted"
    continue
  fi

  # A new name: made where neither a rename without replacing nor a second name exists.
  run_user import "$work/words.tsv" -o "$stick"
  expect_status 0 "$kind: import"
  same_bytes "$stick/words-01.dat" "$work/disk/words-01.dat" "$kind: import"
  run_user export "$work/cards.dat" -o "$stick/deck.tsv"
  expect_status 0 "$kind: export"
  same_bytes "$stick/deck.tsv" "$work/disk/deck.tsv" "$kind: export"
  run_user sheet "$work/cards.dat" -o "$stick/cards.pdf"
  expect_status 0 "$kind: sheet"
  [ "$(head -c 5 "$stick/cards.pdf" 2>/dev/null)" = "%PDF-" ] && pass || fail "$kind: sheet wrote no PDF"

  # A taken name fails without --force and the file keeps its bytes; --force replaces it.
  printf 'the learner\x27s own list\n' >"$work/own.tsv"
  # A fresh file: fusefat does not shorten a file that is opened for writing with O_TRUNC.
  rm -f "$stick/deck.tsv" && stick_as_user cp "$work/own.tsv" "$stick/deck.tsv"
  run_user export "$work/cards.dat" -o "$stick/deck.tsv"
  expect_status 2 "$kind: export over a taken name"
  expect_errors "すでにあります" "$kind: export over a taken name"
  same_bytes "$stick/deck.tsv" "$work/own.tsv" "$kind: export over a taken name"
  run_user export "$work/cards.dat" -o "$stick/deck.tsv" --force
  expect_status 0 "$kind: export --force"
  same_bytes "$stick/deck.tsv" "$work/disk/deck.tsv" "$kind: export --force"
  run_user import "$work/words.tsv" -o "$stick" --force
  expect_status 0 "$kind: import --force"
  same_bytes "$stick/words-01.dat" "$work/disk/words-01.dat" "$kind: import --force"

  run_user export "$work/cards.dat" -o "$stick/$long"
  expect_status 0 "$kind: export under a name of 255 bytes"
  same_bytes "$stick/$long" "$work/disk/deck.tsv" "$kind: export under a name of 255 bytes"

  # Nothing but the outputs: no temporary file stays behind.
  listing=$(cd "$stick" && shopt -s nullglob && for name in .* *; do
    case $name in . | .. | "$long") ;; *) printf '%s ' "$name" ;; esac
  done)
  [ "$listing" = "cards.pdf deck.tsv words-01.dat " ] && pass || fail "$kind: the stick holds '$listing'"
  stick_unmount "$stick" || fail "$kind: the stick could not be unmounted"
done

finish
