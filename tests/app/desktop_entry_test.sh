#!/bin/sh
# The installed desktop entry as GIO sees it: every MIME type it names offers Imsift, and launching it
# for a file runs imsift with that file. Usage: desktop_entry_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" --component gui >/dev/null
entry="$work/usr/share/applications/imsift.desktop"
test -f "$entry"
desktop-file-validate "$entry"

# A desktop of our own: the entry in a data home of its own, the system's MIME database beside it.
export XDG_DATA_HOME="$work/usr/share"
export XDG_DATA_DIRS=/usr/share
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
update-desktop-database "$XDG_DATA_HOME/applications"
# GIO lists only entries whose program is on the PATH: the installed one.
test -x "$work/usr/bin/imsift"

types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' ')
test -n "$types"
for type in $types; do
  if ! PATH="$work/usr/bin:$PATH" gio mime "$type" | grep -qx '[[:space:]]*imsift.desktop'; then
    echo "GIO offers no imsift.desktop for $type:" >&2
    PATH="$work/usr/bin:$PATH" gio mime "$type" >&2
    exit 1
  fi
done

# Launching runs the entry's Exec with the file: a stand-in imsift records what it was given.
mkdir "$work/bin"
cat >"$work/bin/imsift" <<STUB
#!/bin/sh
printf '%s\n' "\$@" >"$work/launched"
STUB
chmod +x "$work/bin/imsift"
printf 'MZ' >"$work/a program.exe"
PATH="$work/bin:$PATH" gio launch "$entry" "$work/a program.exe"
for _ in $(seq 50); do test -s "$work/launched" && break; sleep 0.1; done
test "$(cat "$work/launched")" = "$work/a program.exe"
