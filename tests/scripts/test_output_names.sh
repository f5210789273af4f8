#!/usr/bin/env bash
# zelkora-cards import, export and sheet given awkward output names: the longest name a file
# system takes (255 bytes), a newline inside, a leading dash, code page 932 bytes as a Japanese
# Windows archive unpacks them. Each output is written under exactly that name, with the bytes it
# has under a plain name, and nothing else is left in the folder.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source_dir=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"

same_bytes() { # file, expected file, what
  if cmp -s "$1" "$2"; then pass; else fail "$3: '$1' differs from '$2'"; fi
}
expect_listing() { # folder, expected name, what
  local names=()
  shopt -s nullglob dotglob
  names=("$1"/*)
  shopt -u nullglob dotglob
  if [ "${#names[@]}" -eq 1 ] && [ "${names[0]}" = "$1/$2" ]; then pass; else
    fail "$3: the folder holds ${names[*]}"
  fi
}

printf 'cat\t猫\ndog\t犬\n' >"$work/words.tsv"
cp "$source_dir/samples/jlpt-n5-vocabulary.dat" "$work/cards.dat"
mkdir "$work/plain"
run import "$work/words.tsv" -o "$work/plain" --name words --title words
expect_status 0 "import under a plain name"
run export "$work/cards.dat" -o "$work/plain/deck.tsv"
expect_status 0 "export under a plain name"

# Names with the ending each command writes; 255 bytes each for the longest.
long_stem=$(printf '問%.0s' $(seq 82))-- # 248 bytes: the import adds "-01.dat"
long_tsv=$(printf '問%.0s' $(seq 83))-1.tsv
long_pdf=$(printf '問%.0s' $(seq 83))-1.pdf
newline=$'two\nlines'
cp932=$'\x91\xe6''1'$'\x89\xdb' # 第1課 in code page 932
declare -a rows=(
  "255 bytes|$long_stem|$long_tsv|$long_pdf"
  "a newline|$newline|$newline.tsv|$newline.pdf"
  "a leading dash|-words|-deck.tsv|-cards.pdf"
  "code page 932 bytes|$cp932|$cp932.tsv|$cp932.pdf"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what stem tsv pdf <<<"$row"
  # `read` stops at the newline: the newline row is spelt out.
  if [ "$what" = "a newline" ]; then stem=$newline tsv=$newline.tsv pdf=$newline.pdf; fi
  for command in import export sheet; do
    out="$work/out" && rm -rf "$out" && mkdir "$out"
    case $command in
      import)
        run import "$work/words.tsv" -o "$out" --name "$stem" --title words
        name="$stem-01.dat" reference="$work/plain/words-01.dat"
        ;;
      export)
        run export "$work/cards.dat" -o "$out/$tsv"
        name=$tsv reference="$work/plain/deck.tsv"
        ;;
      sheet)
        run sheet "$work/cards.dat" -o "$out/$pdf"
        name=$pdf reference=""
        ;;
    esac
    expect_status 0 "$command, $what"
    [ "$what" != "255 bytes" ] || [ "$(printf %s "$name" | wc -c)" -eq 255 ] ||
      fail "$command, $what: the test's name is not 255 bytes"
    if [ -n "$reference" ]; then
      same_bytes "$out/$name" "$reference" "$command, $what"
    else
      [ "$(head -c 5 "$out/$name" 2>/dev/null)" = "%PDF-" ] && pass || fail "$command, $what: no PDF"
    fi
    expect_listing "$out" "$name" "$command, $what"
  done
done

# The output named in code page 932 bytes in each way the option may be given, the last of two
# counting: import's folder, export's and sheet's file take exactly those bytes, and what the
# command says names them as 第1課.
expect_said() { # text, what
  if grep -qF -- "$1" <<<"$output$errors"; then pass; else fail "$2: says '$output$errors', not '$1'"; fi
}
for form in "-o VALUE" "-oVALUE" "--output VALUE" "--output=VALUE" "-o FIRST --output VALUE"; do
  for command in import export sheet; do
    out="$work/out" && rm -rf "$out" && mkdir "$out"
    case $command in
      import) target=$cp932 name="$cp932/words-01.dat" shown="$out/第1課/words-01.dat" ;;
      export) target=$cp932.tsv name=$cp932.tsv shown="$out/第1課.tsv" ;;
      sheet) target=$cp932.pdf name=$cp932.pdf shown="$out/第1課.pdf" ;;
    esac
    case $form in
      "-o VALUE") option=(-o "$out/$target") ;;
      "-oVALUE") option=("-o$out/$target") ;;
      "--output VALUE") option=(--output "$out/$target") ;;
      "--output=VALUE") option=("--output=$out/$target") ;;
      *) option=(-o "$out/first" --output "$out/$target") ;;
    esac
    case $command in
      import) arguments=("$work/words.tsv" --name words --title words) reference="$work/plain/words-01.dat" ;;
      export) arguments=("$work/cards.dat") reference="$work/plain/deck.tsv" ;;
      sheet) arguments=("$work/cards.dat") reference="" ;;
    esac
    what="$command $form, code page 932 bytes"
    run "$command" "${arguments[@]}" "${option[@]}"
    expect_status 0 "$what"
    if [ -n "$reference" ]; then
      same_bytes "$out/$name" "$reference" "$what"
    else
      [ "$(head -c 5 "$out/$name" 2>/dev/null)" = "%PDF-" ] && pass || fail "$what: no PDF"
    fi
    expect_listing "$out" "$target" "$what"
    # Said on success by import and export; for all three when the name may not be written.
    [ "$command" = sheet ] || expect_said "$shown: " "$what"
    [ "$command" != sheet ] || { rm "$out/$name" && mkdir "$out/$name"; }
    run "$command" "${arguments[@]}" "${option[@]}"
    expect_status "$([ "$command" = sheet ] && echo 1 || echo 2)" "$what, again"
    expect_said "$shown" "$what, again"
  done
done

finish
