#!/usr/bin/env bash
# zelkora-cards import, export and sheet in a folder where somebody planted links at the output
# names, as an unpacked archive or a classmate in a shared folder can: every link is refused by
# name, with or without --force, and the file it points to stays as it was, or missing.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source_dir=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"

expect_errors() { # text, what
  if grep -qF -- "$1" <<<"$errors"; then pass; else fail "$2: messages lack '$1'"$'\n'"$errors"; fi
}

home="$work/home"
mkdir -p "$home/class/out"
printf 'echo the learner\n' >"$home/.bashrc"
printf 'cat\t猫\ndog\t犬\n' >"$work/words.tsv"
cp "$source_dir/samples/jlpt-n5-vocabulary.dat" "$work/cards.dat"
victim_intact() {
  [ "$(cat "$home/.bashrc")" = 'echo the learner' ] && [ ! -e "$home/.bash_profile" ]
}

# Each command with the output name it writes, in the class folder.
declare -A outputs=(
  [import]="words-01.dat"
  [export]="deck.tsv"
  [sheet]="cards.pdf"
)
command_line() { # command, output path, --force or nothing
  case $1 in
    import) echo import "$work/words.tsv" -o "$home/class/out" ${3:+"$3"} ;;
    export) echo export "$work/cards.dat" -o "$2" ${3:+"$3"} ;;
    sheet) echo sheet "$work/cards.dat" -o "$2" ;;
  esac
}

for command in import export sheet; do
  for link in archive absolute dangling; do
    for force in "" --force; do
      [ "$command" = sheet ] && [ -n "$force" ] && continue
      what="$command, $link link${force:+, $force}"
      out="$home/class/out/${outputs[$command]}"
      rm -rf "$home/class/out" && mkdir -p "$home/class/out"
      case $link in
        archive) ln -s ../../.bashrc "$out" ;;
        absolute) ln -s "$home/.bashrc" "$out" ;;
        dangling) ln -s ../../.bash_profile "$out" ;;
      esac
      # shellcheck disable=SC2046 # the words of the command line
      run $(command_line "$command" "$out" "$force")
      [ "$status" -ne 0 ] && pass || fail "$what: exit 0"
      expect_errors "「$out」はシンボリックリンクです" "$what"
      victim_intact && pass || fail "$what: the file behind the link changed"
      [ -L "$out" ] && pass || fail "$what: the link was replaced"
    done
  done
done

# Without links, the same commands still write their files, as plain files.
rm -rf "$home/class/out" && mkdir -p "$home/class/out"
for command in import export sheet; do
  out="$home/class/out/${outputs[$command]}"
  # shellcheck disable=SC2046
  run $(command_line "$command" "$out" "")
  expect_status 0 "$command without links"
  [ -f "$out" ] && [ ! -L "$out" ] && pass || fail "$command without links: no plain file"
done

finish
