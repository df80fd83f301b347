#!/usr/bin/env bash
# Builds the Debian packages imsift and imsift-scan from debian/ with dpkg-buildpackage, which runs
# the tests through dh_auto_test (unless DEB_BUILD_OPTIONS has nocheck), and checks the desktop entry,
# the AppStream metainfo and the packages (lintian, no error or warning). The build runs in a copy
# of the tree under OUT_DIR (default build-package/), since dpkg-buildpackage writes its packages
# beside the tree it builds; they end up in OUT_DIR. With --twice it builds again in another folder,
# without the tests, and checks that both builds give the same files, byte for byte.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${OUT_DIR:-$top/build-package}
twice=false
if [ "${1:-}" = "--twice" ]; then twice=true; fi

# Copies the tree's own files (tracked, or new and not ignored) with their times into $1/imsift,
# builds there with the extra DEB_BUILD_OPTIONS in $2, and leaves the packages in $1.
build_in() {
  local dir=$1 options=$2
  rm -rf "$dir"
  mkdir -p "$dir/imsift"
  (cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
     tar --null -T - -cf -) | tar -xf - -C "$dir/imsift"
  (cd "$dir/imsift" &&
     DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} $options" dpkg-buildpackage -us -uc -b)
}

rm -rf "$out"
mkdir -p "$out"
build_in "$out/first" ""
cp "$out"/first/*.deb "$out"/first/*.buildinfo "$out"/first/*.changes "$out"/

echo "== desktop-file-validate =="
desktop-file-validate "$top/resources/imsift.desktop"
echo "== appstreamcli validate =="
appstreamcli validate --no-net "$top/resources/org.imsift.imsift.metainfo.xml"
echo "== lintian =="
lintian --fail-on error,warning --display-info "$out"/first/*.changes

if $twice; then
  echo "== a second build, elsewhere and without the tests: the same packages? =="
  build_in "$out/second" "nocheck"
  status=0
  for deb in "$out"/first/*.deb; do
    name=$(basename "$deb")
    if cmp -s "$deb" "$out/second/$name"; then
      echo "same: $name $(sha256sum <"$deb" | cut -c1-16)"
    else
      echo "DIFFERENT: $name" >&2
      status=1
    fi
  done
  exit $status
fi
