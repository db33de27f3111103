#!/bin/sh
# The host packer refuses, with exit code 3 and a line that names the file,
# a package that the installer could not install; it refuses to stamp a file
# that holds no integrity record, or one signed already.
#   PackerTest.sh PACKER BUILD
set -u
packer=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# expect CODE TEXT COMMAND...: the exit code, and a text its error holds
expect() {
    code=$1 text=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    actual=$?
    if [ "$actual" -ne "$code" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/err"; }; then
        echo "FAILED: $* ended with $actual (expected $code) and said: $(cat "$work/err")"
        failed=1
    else
        echo "ok: $actual $(cat "$work/err")"
    fi
}
package() {  # a package folder holding one file of this name
    rm -rf "$work/pkg"
    mkdir -p "$work/pkg"
    printf x > "$work/pkg/Ostrane.exe"
    printf x > "$work/pkg/$1"
}

mkdir -p "$work/pkg/sub"
printf x > "$work/pkg/sub/inner.txt"
expect 3 "pkg/sub is a folder: the installer installs only the files directly in the package" \
    "$packer" payload "$work/p.lzma" "$work/pkg"
# name, and what the refusal says
for row in "nul.txt|a device name" "Com1 .log|a device name" "a:b|a name with a colon" "a\\b|a path separator" \
           "...|nothing but dots" "what?.txt|a character that Windows refuses"; do
    name=${row%%|*} text=${row#*|}
    package "$name"
    expect 3 "$text" "$packer" payload "$work/p.lzma" "$work/pkg"
    expect 3 "$text" "$packer" payload "$work/p.lzma" --files "$work/pkg/$name"
done
[ ! -e "$work/p.lzma" ] || { echo "FAILED: a refused package left a payload"; failed=1; }
# names the installer writes are packed
package "Ostrane Con.txt"
expect 0 "" "$packer" payload "$work/p.lzma" "$work/pkg"

# a DOS header that leads to no PE header
{ printf 'MZ'; head -c 126 /dev/zero; } > "$work/not.exe"
expect 1 "no PE header" "$packer" stamp "$work/not.exe"
expect 1 "no integrity record" "$packer" stamp "$build/uninst.exe"
if [ -f "$build/test-signing/signed/OstraneInstaller.exe" ]; then
    cp "$build/test-signing/signed/OstraneInstaller.exe" "$work/signed.exe"
    expect 1 "is signed already: stamp it before signing it" "$packer" stamp "$work/signed.exe"
fi
exit $failed
