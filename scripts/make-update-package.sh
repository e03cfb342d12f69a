#!/usr/bin/env bash
# Builds a signed update from the current tree: a self-extracting Linux
# installer ("wupdatesfx") and the control file ("update.inf") that offers it.
# Upload both; the control file goes to the build's SCALORA_UPDATE_URL.
# The signature covers the manifest, not just the file: product, version, size
# and SHA-256 of the installer, so an older installer cannot pass for a newer one.
#
# Usage: make-update-package.sh --key PRIVATE.pem --installer-url URL
#                               [--control-url URL] [--out DIR] [--bin DIR]
#   --key            Ed25519 private key (PEM) that signs the manifest
#   --installer-url  https address the installer will be downloaded from
#   --control-url    https address of the control file, built into the new
#                    program so that it finds the next update (default: none)
#   --out            where wupdatesfx and update.inf are written (default build-package/out)
#   --bin            package this program folder as it is instead of building
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
key="" installer_url="" control_url="" out="$root/build-package/out" bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key=$2 ;;
    --installer-url) installer_url=$2 ;;
    --control-url) control_url=$2 ;;
    --out) out=$2 ;;
    --bin) bin=$2 ;;
    *) echo "make-update-package: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
fail() { echo "make-update-package: $*" >&2; exit 1; }
[ -n "$key" ] || fail "--key PRIVATE.pem is required"
[ -r "$key" ] || fail "cannot read the private key $key"
[ -n "$installer_url" ] || fail "--installer-url is required"
case "$installer_url" in
  https://* | http://127.*/* | http://localhost[:/]*) ;;
  *) fail "the installer address must be https: $installer_url" ;;
esac

# The public half, as the program is built with it.
public_key=$(openssl pkey -in "$key" -pubout -outform DER | tail -c 32 | base64 -w0) ||
  fail "$key is not an Ed25519 private key"
version=$(sed -n 's/^project(Scalora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
while [ "$(echo "$version" | tr -cd . | wc -c)" -lt 3 ]; do version="$version.0"; done

if [ -z "$bin" ]; then
  build="$root/build-package"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSCALORA_BUILD_TESTS=OFF -DSCALORA_BUILD_BENCH=OFF \
    -DSCALORA_UPDATE_URL="$control_url" -DSCALORA_UPDATE_PUBLIC_KEY="$public_key" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  bin="$build/bin"
fi
[ -d "$bin" ] || fail "no program folder at $bin"

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/wupdatesfx" <<'HEADER'
#!/bin/sh
# Scalora update: unpacks the new build into the program folder given as the
# first argument (the folder the running program came from), then starts it.
set -eu
target=${1:?usage: wupdatesfx PROGRAM-FOLDER}
if [ ! -d "$target" ] || [ ! -w "$target" ]; then
  echo "wupdatesfx: cannot write to $target" >&2
  exit 1
fi
skip=$(awk '/^__ARCHIVE_BELOW__$/ { print NR + 1; exit }' "$0")
# tar replaces each file by a new one, so a program still running keeps its old file.
tail -n +"$skip" "$0" | tar -xzf - -C "$target" --no-same-owner --no-overwrite-dir
if [ -x "$target/scalora" ]; then
  nohup "$target/scalora" >/dev/null 2>&1 &
fi
exit 0
__ARCHIVE_BELOW__
HEADER
tar -czf - -C "$bin" --exclude='./test_*' --exclude='./tst_*' --exclude='./bench_*' . >>"$work/wupdatesfx"
chmod 0755 "$work/wupdatesfx"

size=$(stat -c %s "$work/wupdatesfx")
sha256=$(sha256sum "$work/wupdatesfx" | cut -d' ' -f1)
# Exactly the bytes the program rebuilds from the control file's keys.
printf 'product=Scalora\nversion=%s\nsize=%s\nsha256=%s\n' "$version" "$size" "$sha256" >"$work/manifest"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/manifest" -out "$work/signature.bin"
openssl pkey -in "$key" -pubout -out "$work/public.pem"
openssl pkeyutl -verify -pubin -inkey "$work/public.pem" -rawin -in "$work/manifest" \
  -sigfile "$work/signature.bin" >/dev/null || fail "the new signature does not verify"

mv "$work/wupdatesfx" "$out/wupdatesfx"
cat >"$out/update.inf" <<EOF_INF
[update]
product=Scalora
newversion=$version
localversion=scalora
updateurl=$installer_url
size=$size
sha256=$sha256
signature=$(base64 -w0 "$work/signature.bin")
EOF_INF
echo "Version $version: upload $out/wupdatesfx to $installer_url"
echo "and $out/update.inf to ${control_url:-the address the installed programs check}."
