#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it without installing
# it: the four programs, their manual pages and quillweb's web files are in it,
# the dependencies were computed, and its quillex, extracted into a scratch
# folder, compiles the guided tour, starts the quillrun beside it, and its
# quillweb makes the tour's page from the web files it carries.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb)

contents=$(dpkg-deb -c "$deb")
for path in usr/bin/quillex usr/bin/unquill usr/bin/quillrun usr/bin/quillweb \
  usr/share/man/man1/quillex.1 usr/share/man/man1/unquill.1 usr/share/man/man1/quillrun.1 \
  usr/share/man/man1/quillweb.1 usr/share/doc/quillex/copyright usr/share/doc/quillex/LICENSE \
  usr/share/quillex/web/page.html usr/share/quillex/web/dosbox.conf \
  usr/share/quillex/web/jsdos.json usr/share/quillex/web/emulators/package.json \
  usr/share/quillex/web/emulators/LICENSE usr/share/quillex/web/emulators/emulators.js \
  usr/share/quillex/web/emulators/wdosbox.js usr/share/quillex/web/emulators/wdosbox.wasm; do
  grep -q "\./$path\$" <<<"$contents" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libpng libsdl2 libunicorn libzip; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/tour"
cp "$source/examples/tour.txt" "$source/examples/quill.bmp" "$source/examples/map.bmp" "$work/tour/"
(cd "$work/tour" && "$work/root/usr/bin/quillex" tour.txt /s </dev/null >"$work/quillex.log") ||
  fail "the packaged quillex failed: $(cat "$work/quillex.log")"
head -c 2 "$work/tour/tour.exe" | grep -q MZ || fail "tour.exe is no MZ program"
# The packaged quillrun runs it: the text export, started with an argument.
(cd "$work/tour" && "$work/root/usr/bin/quillrun" --headless tour.exe x >"$work/export.txt") ||
  [ $? -eq 1 ] || fail "the packaged quillrun failed"
[ -s "$work/export.txt" ] || fail "the text export is empty"
# The packaged quillweb finds the packaged web files from its own directory.
(cd "$work/tour" && env -u QUILLWEB_DATA "$work/root/usr/bin/quillweb" tour.exe >"$work/quillweb.log" 2>&1) ||
  fail "the packaged quillweb failed: $(cat "$work/quillweb.log")"
template=$(head -c 15 "$work/root/usr/share/quillex/web/page.html")
[ "$(head -c 15 "$work/tour/tour.html")" = "$template" ] || fail "tour.html is not made from page.html"
echo "package test: $(basename "$deb") holds what it should"
