#!/bin/sh
# Signs copies of every shipped program with the build's throwaway
# certificate, for the signing tests: BUILD/test-signing/signed/<name>.
#   sign-copies.sh BUILD SOURCE
set -eu
build=$1 source=$2
dir=$build/test-signing
rm -rf "$dir/signed"
mkdir -p "$dir/signed"
for program in "$build/OstraneInstaller.exe" "$build/uninst.exe" "$build"/package-stage/*.exe "$build"/package-stage/*.dll; do
    cp "$program" "$dir/signed/"
    "$source/cmake/sign-program.sh" "$dir/signed/$(basename "$program")" "$dir/cert.pem" "$dir/key.pem"
done
