#!/usr/bin/env bash
# Runs a test program inside its own D-Bus session with an unlocked keyring
# whose files live in a temporary home.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home SCALORA_TEST_KEYRING=1
for name in SCALORA_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR; do
  mkdir -p -m 0700 "$home/$name"
  export "$name=$home/$name"
done
exec dbus-run-session -- bash -c \
  'echo -n test-keyring-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
  keyring "$@"
