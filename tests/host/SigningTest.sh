#!/bin/sh
# Every shipped program, signed with the build's throwaway certificate,
# passes osslsigncode's verification, an independent reading of the
# signature; one changed byte of the signed installer fails it.
#   SigningTest.sh BUILD
set -u
dir=$1/test-signing
failed=0
fail() { echo "FAILED: $*"; failed=1; }
count=0
for program in "$dir"/signed/*; do
    count=$((count + 1))
    if osslsigncode verify -CAfile "$dir/cert.pem" -in "$program" >"$dir/verify.log" 2>&1; then
        echo "ok: $(basename "$program") verifies"
    else
        fail "$(basename "$program") does not verify"; cat "$dir/verify.log"
    fi
done
# the installer, the uninstaller and the five package programs
[ "$count" -eq 7 ] || fail "$count signed programs, expected 7"

damaged=$dir/damaged.exe
cp "$dir/signed/OstraneInstaller.exe" "$damaged"
size=$(stat -c %s "$damaged")
offset=$((size / 2))
byte=$(od -An -tu1 -j "$offset" -N1 "$damaged" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte ^ 1) & 255)))" | dd of="$damaged" bs=1 seek="$offset" conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile "$dir/cert.pem" -in "$damaged" >"$dir/verify.log" 2>&1; then
    fail "a signed installer with byte $offset changed still verifies"
else
    echo "ok: one changed byte fails the signature"
fi
rm -f "$damaged"
exit $failed
