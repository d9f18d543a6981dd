#!/usr/bin/env bash
# The Debian package CPack makes of the build: its version, the dependencies computed
# from the libraries the programs link, the files in their /usr places, what lintian
# says of it (no error, no warning, and hardened programs), and the maintainer given at
# packaging time in the control file and the changelog alike.
# Usage: deb_test.sh CPACK BUILD_DIR UI(ON|OFF) APP_ID VERSION
# Exits 77 (skipped) without the Debian tools that make, read and check packages.
set -uo pipefail
cpack=$1 build=$2 ui=$3 app_id=$4 version=$5
revision=1
debian_version=$version-$revision

for tool in dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v $tool >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorante-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# make_deb DIR [CPACK_ARGS...]: the package made into DIR, its path in $deb.
make_deb() {
  local out=$1
  shift
  mkdir -p "$out"
  if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" "$@" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL: cpack -G DEB $*"
    exit 1
  fi
  local debs=("$out"/*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    cat "$out/cpack.log"
    echo "FAIL: cpack made ${#debs[@]} packages"
    exit 1
  fi
  deb=${debs[0]}
}
make_deb "$work/default"
arch=$(dpkg --print-architecture)

[ "$(basename "$deb")" = "vorante_${debian_version}_$arch.deb" ] || fail "package file is $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = vorante ] || fail "Package is '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Version)" = "$debian_version" ] || fail "Version is '$(dpkg-deb -f "$deb" Version)'"

# Package names, one a line, without versions or alternatives.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -v '^$' | sort -u)
wanted=(libc6 libstdc++6 'libserialport[0-9]*')
[ "$ui" = ON ] && wanted+=('libqt6widgets6.*' 'libqt6gui6.*' 'libqt6core6.*')
for w in "${wanted[@]}"; do
  grep -qx "$w" <<<"$depends" || fail "Depends lacks $w: $(dpkg-deb -f "$deb" Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
files=(./usr/bin/vorante-cli ./usr/bin/vorante-sim ./usr/share/doc/vorante/README.md
  ./usr/share/doc/vorante/copyright ./usr/share/doc/vorante/changelog.Debian.gz
  ./usr/share/man/man1/vorante-cli.1.gz ./usr/share/man/man1/vorante-sim.1.gz)
[ "$ui" = ON ] && files+=(./usr/bin/vorante "./usr/share/applications/$app_id.desktop"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/icons/hicolor/48x48/apps/$app_id.png"
  ./usr/share/man/man1/vorante.1.gz ./usr/share/doc/vorante/user-guide.md ./usr/share/doc/vorante/osc.md
  ./usr/share/doc/vorante/pictures/guide/strips.png)
for f in "${files[@]}"; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
# Only the program's own places: nothing under /usr/local, /etc or the build tree.
others=$(grep -v -e '^\./usr/bin/' -e '^\./usr/share/' -e '^\./$' -e '^\./usr/$' <<<"$contents")
[ -z "$others" ] || fail "the package has files elsewhere: $others"

# --- lintian -------------------------------------------------------------------------------
# Its whole report is printed. Errors and warnings fail, and so does any hardening tag:
# lintian counts a program without fortified calls or immediate binding as information
# only, but the package promises the distribution's hardening.
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
echo "lintian on $(basename "$deb") (status $lintian_status):"
grep -v '^running with root privileges' "$work/lintian.log"
if [ $lintian_status -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings (above)"
fi
hardening=$(grep ' hardening-' "$work/lintian.log")
[ -z "$hardening" ] || fail "programs built without the hardening flags: $hardening"

# --- the maintainer ------------------------------------------------------------------------
# The default must pass lintian too (above); one given when packaging stands in the
# control file and signs the changelog's entry.
size=$(stat -c %s "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
contact='Mix Engineer <mix.engineer@example.net>'
make_deb "$work/contact" -D "CPACK_PACKAGE_CONTACT=$contact"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] || fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not '$contact'"
changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vorante/changelog.Debian.gz | gzip -dc)
head -n1 <<<"$changelog" | grep -qF "vorante ($debian_version) " || fail "changelog names another version: $changelog"
grep -qE "^ -- $contact  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} \+0000$" <<<"$changelog" ||
  fail "changelog is not signed by '$contact' with a date: $changelog"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "vorante_${debian_version}_$arch.deb: $size bytes; Depends: $depends"
