#!/usr/bin/env bash
# The include rules between the source folders hold: scripts/check-includes.sh passes on the
# tree, and it does catch a feature folder that includes another one or a stray switcher include.
# $1 = build directory, $2 = source directory.
set -uo pipefail

build=$1
source=$2
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" "$build"
check="$source/scripts/check-includes.sh"

if output=$("$check" "$source" 2>&1); then pass; else fail "the tree breaks the include rules:"$'\n'"$output"; fi

# A copy of the tree with one forbidden include added per case.
expect_caught() { # file under src, include line, what
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -r "$source/src" "$work/tree/"
  printf '%s\n' "$2" >>"$work/tree/src/$1"
  if output=$("$check" "$work/tree" 2>&1); then
    fail "$3: not reported"
  elif grep -qF "src/$1" <<<"$output"; then
    pass
  else
    fail "$3: reported elsewhere:"$'\n'"$output"
  fi
}
expect_caught windows/editor/EditorWindow.cpp '#include "windows/study/StudyCards.h"' "editor includes study"
expect_caught windows/notices/WaitNotice.cpp '#include "windows/WindowSwitcher.h"' "notice includes the switcher"
expect_caught windows/widgets/TextBox.cpp '#include "windows/common/Fonts.h"' "widget includes common"
expect_caught windows/files/FileList.cpp '#include "core/DataLoader.h"' "list includes core"
expect_caught print/PrintSheet.cpp '#include "windows/common/Fonts.h"' "print includes windows"
expect_caught core/Cp932.cpp '#include "print/SheetSurface.h"' "core includes print"

finish
