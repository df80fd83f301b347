#!/bin/sh
# The strip that the package build installs with: like Debian's own packaging tools, it also
# drops the compiler's .comment and .note sections, which an installed program does not need.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
