#!/usr/bin/env bash
# Stands in for a program when help2man reads its --help and --version, and shapes the
# help the way help2man reads it: "Usage:" and "or:" for the synopsis, each of the
# closing paragraphs (keys, files, status, documentation, guide) apart, and the documentation
# and guide lines naming the folder of the installation being made rather than the build tree.
# Usage (by help2man): VORANTE_MAN_PROGRAM=FILE VORANTE_MAN_DOCS=DIR help_for_man.sh OPTION
set -euo pipefail
program=${VORANTE_MAN_PROGRAM:?} docs=${VORANTE_MAN_DOCS:?}
name=$(basename "$program")
# --help starts nothing, not even the window system; offscreen all the same.
QT_QPA_PLATFORM=offscreen "$program" "$@" | sed \
  -e 's/^usage: /Usage: /' \
  -e "s/^ \{7\}$name /  or: $name /" \
  -e '/^keys: /,/^[a-z]*: /{ /^keys: /!{ /^[a-z]*: /!s/^  // } }' \
  -e '/^\(keys\|files\|status\|documentation\|guide\): /i\\' \
  -e "s|^documentation: .*|documentation: $docs|" \
  -e "s|^guide: .*|guide: $docs/user-guide.md|"
