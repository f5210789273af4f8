#!/usr/bin/env bash
# Who may include whom. Each folder under src names the folders its files may include (besides
# Qt and the standard library); a quoted include outside that list is reported and the check fails.
# Usage: check-includes.sh [source directory]; prints each forbidden include as file:line: text.
set -uo pipefail

root=${1:-$(dirname "${BASH_SOURCE[0]}")/..}
cd "$root/src" || exit 2

features="windows/study windows/editor windows/notices windows/help"
declare -A allowed=(
    [core]="core"
    [core/tables]="core/tables"
    [print]="core print"
    # The printable-area helper is a program of its own on the print library.
    [print/area]="print"
    [tools]="core print tools"
    [windows/widgets]="windows/widgets"
    [windows/files]="windows/widgets windows/files"
    [windows/common]="core windows/common"
    # The feature folders share the toolkit, the lists and the common services, never each other.
    [windows/study]="core print windows/common windows/files windows/widgets windows/study"
    [windows/editor]="core print windows/common windows/files windows/widgets windows/editor"
    [windows/notices]="core print windows/common windows/files windows/widgets windows/notices"
    [windows/help]="core print windows/common windows/files windows/widgets windows/help"
    # The switcher alone sees every feature folder; only the program's main() includes it.
    [windows]="core print windows/common windows/files windows/widgets $features windows"
    [app]="core print windows/common windows/files windows/widgets windows/study windows/help windows"
)

status=0
while IFS= read -r file; do
    folder=${file%/*}
    if [[ -z ${allowed[$folder]+set} ]]; then
        echo "src/$file: folder $folder has no include rule in ${BASH_SOURCE[0]}"
        status=1
    fi
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)

# One grep over the tree: file:line:#include "target"
while IFS=: read -r file line text; do
    file=${file#./}
    folder=${file%/*}
    target=${text#\#include \"}
    target=${target%\"*}
    if [[ $target == */* ]]; then target_folder=${target%/*}; else target_folder=$folder; fi
    ok=0
    for permitted in ${allowed[$folder]-}; do
        [[ $target_folder == "$permitted" ]] && ok=1
    done
    if [[ $target == windows/WindowSwitcher.h && $folder != app && $file != windows/WindowSwitcher.cpp ]]; then
        ok=0
    fi
    # The lists hand the loads and the saves the names they read, as the one file-name type of
    # core; nothing else of core is theirs.
    if [[ $target == core/FileName.h && $folder == windows/files ]]; then
        ok=1
    fi
    if ((!ok)); then
        echo "src/$file:$line: $text"
        status=1
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^#include "' . | sort)
exit $status
