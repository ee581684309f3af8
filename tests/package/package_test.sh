#!/usr/bin/env bash
# The Debian package as a user gets it: built as package.sh builds it, checked by lintian, installed
# by apt into a throwaway Debian 12 root made by debootstrap (variant minbase, so apt must fetch
# every dependency the package names), run there from its installed paths, then purged, after
# which none of its files may be left.
#   tests/package/package_test.sh [BUILD_DIR]     as root, or as a user who may use sudo
# BUILD_DIR (default build-package) holds the package's build and, in package-test/, only to speed
# up the next run, a tarball of the bare root and the packages apt fetched into it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/ensure-packages.sh
ensure_packages package lintian debootstrap
build=$(realpath -m "${1:-build-package}")
cache=$build/package-test
root=$cache/root
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo -n)

fail() {
    echo "package test: $*" >&2
    exit 1
}

# The Debian mirror apt already uses here, for the throwaway root.
debian_mirror() {
    local mirror
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        2>/dev/null | grep -Eo '(URIs:|^deb)( +\[[^]]*\])? +https?://[^ ]*/debian/?( |$)' | grep -Eo 'https?://[^ ]*' |
        head -n 1 || true)
    echo "${mirror:-http://deb.debian.org/debian}"
}

in_root() {
    "${as_root[@]}" chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}

# debootstrap mounts /proc in the root while it works: what a stopped run left mounted is taken
# away first, and rm never leaves the root's own file system.
remove_root() {
    local mount
    for mount in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r || true); do
        "${as_root[@]}" umount -l "$mount" || true
    done
    "${as_root[@]}" rm -rf --one-file-system "$root"
}

# On a failure the root being made is waited for rather than stopped, so that debootstrap leaves
# nothing mounted.
root_maker=
cleanup() {
    if [ -n "$root_maker" ]; then
        wait "$root_maker" 2>/dev/null || true
    fi
    remove_root
}
trap cleanup EXIT

# The bare root is made while the package builds; a tarball of it from an earlier run is quicker.
make_root() {
    remove_root
    mkdir -p "$root"
    if [ -f "$cache/bookworm-minbase.tar" ]; then
        "${as_root[@]}" tar -xf "$cache/bookworm-minbase.tar" -C "$root"
    else
        "${as_root[@]}" debootstrap --variant=minbase bookworm "$root" "$(debian_mirror)" \
            >"$cache/debootstrap.log" 2>&1 || { cat "$cache/debootstrap.log" >&2; return 1; }
        "${as_root[@]}" tar -cf "$cache/bookworm-minbase.tar" -C "$root" .
    fi
}

mkdir -p "$cache"
make_root &
root_maker=$!

# A build folder configured before (test.sh's own, made for /usr with the system's libraries) is
# packed as it stands. A new one is configured as package.sh does, but without the optimisation
# across files, which takes a third of the build's time and changes nothing tested here.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" -j"$(nproc)" --target package >"$cache/build.log" 2>&1
else
    ./package.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
        >"$cache/build.log" 2>&1
fi || { tail -n 40 "$cache/build.log" >&2; fail "the package was not built"; }
deb=$(ls "$build"/ondulis_*_amd64.deb)

# Its contents: every piece in its place, and neither errors nor warnings from lintian.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in usr/bin/ondulis usr/bin/ondulis-cli usr/libexec/ondulis-hdf5-reader \
    usr/share/doc/ondulis/Ondulis.pdf usr/share/doc/ondulis/copyright usr/share/doc/ondulis/changelog.gz \
    usr/share/doc/ondulis/examples/example.xas usr/share/applications/ondulis.desktop \
    usr/share/icons/hicolor/48x48/apps/ondulis.png usr/share/icons/hicolor/256x256/apps/ondulis.png \
    usr/share/icons/hicolor/scalable/apps/ondulis.svg usr/share/mime/packages/ondulis.xml \
    usr/share/man/man1/ondulis.1.gz usr/share/man/man1/ondulis-cli.1.gz; do
    grep -qx "\./$path" <<<"$contents" || fail "the package lacks /$path"
done
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

wait "$root_maker" || fail "the throwaway root was not made"
root_maker=
"${as_root[@]}" cp "$deb" tests/data/writer_1_3.h5 "$root/tmp/"
if [ -d "$cache/archives" ]; then
    "${as_root[@]}" cp "$cache/archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
fi
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$cache/install.log" 2>&1 ||
    { cat "$cache/install.log" >&2; fail "apt did not install the package"; }
mkdir -p "$cache/archives"
cp "$root/var/cache/apt/archives/"*.deb "$cache/archives/" 2>/dev/null || true
installed=$(in_root dpkg -L ondulis)

# The installed programs give what the built ones give; the tool finds the HDF5 reader in
# /usr/libexec and the example project its measurements beside it.
cli=$build/src/app/ondulis-cli
expect_same() {
    local what=$1 expected=$2 actual=$3
    [ "$expected" = "$actual" ] || fail "$what: expected"$'\n'"$expected"$'\n'"got"$'\n'"$actual"
}
expect_same "ondulis-cli --version" "$("$cli" --version)" "$(in_root ondulis-cli --version)"
expect_same "fits of the example project" "$("$cli" fits examples/example.xas)" \
    "$(in_root ondulis-cli fits /usr/share/doc/ondulis/examples/example.xas)"
expect_same "scans of an HDF5 file" "$("$cli" scans tests/data/writer_1_3.h5)" \
    "$(in_root ondulis-cli scans /tmp/writer_1_3.h5)"
in_root ondulis-cli render /usr/share/doc/ondulis/examples/example.xas -o /tmp/example.pdf ||
    fail "the installed tool wrote no PDF picture"
[ "$(head -c 5 "$root/tmp/example.pdf")" = "%PDF-" ] || fail "no PDF picture from the installed tool"
# The Python module, with the interpreter and the numpy the package brings.
if [ -d "$build/python" ]; then
    read_h5='import ondulis, sys; print(ondulis.scans(sys.argv[1])); print(repr(ondulis.table(sys.argv[1]).values.sum()))'
    expect_same "the Python module" \
        "$(PYTHONPATH="$build/python" ONDULIS_HDF5_READER="$build/src/app/ondulis-hdf5-reader" \
            /usr/bin/python3 -c "$read_h5" tests/data/writer_1_3.h5)" \
        "$(in_root python3 -c "$read_h5" /tmp/writer_1_3.h5)"
fi
# F1 looks for the manual where the package puts it (the path is built into the program as Qt text).
/usr/bin/python3 -c 'import sys; sys.exit(sys.argv[1].encode("utf-16-le") not in open(sys.argv[2], "rb").read())' \
    /usr/share/doc/ondulis/Ondulis.pdf "$root/usr/bin/ondulis" ||
    fail "the program does not look for the manual in /usr/share/doc/ondulis"
# The program starts with the example project and keeps running, with its fonts and libraries.
status=0
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 3 ondulis \
    /usr/share/doc/ondulis/examples/example.xas >"$cache/program.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$cache/program.log" >&2; fail "the program ended with status $status"; }
if grep -Ei "cannot|error|not found" "$cache/program.log"; then
    fail "the program reported a problem at start-up"
fi

# Purging leaves none of the package's files and folders.
in_root apt-get purge -y -qq ondulis >"$cache/purge.log" 2>&1 ||
    { cat "$cache/purge.log" >&2; fail "apt did not purge the package"; }
# A folder counts when it is left empty; one that other packages' files keep is theirs too.
left=$(while read -r path; do
    if [ -d "$root$path" ]; then
        if [ "$path" != /. ] && [ -z "$(ls -A "$root$path")" ]; then echo "$path"; fi
    elif [ -e "$root$path" ]; then
        echo "$path"
    fi
done <<<"$installed")
[ -z "$left" ] || fail "purging left behind:"$'\n'"$left"
left=$("${as_root[@]}" find "$root" -path "$root/tmp" -prune -o -path "$root/proc" -prune -o \
    -iname '*ondulis*' -print)
[ -z "$left" ] || fail "purging left behind:"$'\n'"$left"
echo "package test: $(basename "$deb") installs, runs and purges cleanly"
