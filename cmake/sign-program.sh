#!/bin/sh
# Signs one program in place with Debian's osslsigncode (Authenticode,
# SHA-256), as the build does for every shipped program: the package
# programs and the uninstaller before they are packed or embedded, the
# installer last, after its payload and its integrity record.
#   sign-program.sh PROGRAM CERT KEY [TIMESTAMP_URL]
# CERT and KEY are PEM files; a CERT ending in .p12 or .pfx is a PKCS#12
# file that holds both (KEY is then ignored). The environment's SIGN_PASS,
# when set, opens the key; it goes to osslsigncode through a file of this
# user's only, never on a command line that every user can list.
set -eu
program=$1 cert=$2 key=${3:-} timestamp=${4:-}
case $cert in
    *.p12|*.pfx) set -- -pkcs12 "$cert" ;;
    *) set -- -certs "$cert" -key "$key" ;;
esac
passfile=
trap '[ -z "$passfile" ] || rm -f "$passfile"' EXIT
if [ -n "${SIGN_PASS:-}" ]; then
    passfile=$(mktemp)
    printf '%s' "$SIGN_PASS" > "$passfile"
    set -- "$@" -readpass "$passfile"
fi
[ -z "$timestamp" ] || set -- "$@" -ts "$timestamp"
# A half-written program must never stand where the build expects a signed one.
rm -f "$program.signed"
osslsigncode sign "$@" -h sha256 -n "Tessaro Ostrane" -in "$program" -out "$program.signed" >/dev/null
mv "$program.signed" "$program"
