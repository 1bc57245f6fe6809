#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libfreetype-dev liblitehtml-dev libpng-dev zlib1g-dev fonts-dejavu-core fonts-dejavu-extra libsdl2-dev
  dosfstools mtools libssl-dev
  # The idle benchmark measures the screen's window on a display of its own
  # where the machine has none.
  xvfb
  # The peer test: Debian's oFono drives the simulated modem over its own
  # D-Bus message bus.
  ofono dbus libdbus-1-dev
)
# Fuzzing (tools/hdk fuzz) needs clang and its libFuzzer; nothing else does.
if [ -n "${HDK_WITH_CLANG:-}" ]; then packages+=(clang); fi
# Every command of tools/hdk starts here, `tools/hdk run` among them: once all
# were found, the finding is kept until the machine's package database changes,
# and the query is not made again (without a process started: a person waits
# for this at each run).
case ${BASH_SOURCE[0]} in */*) tree=${BASH_SOURCE[0]%/*}/.. ;; *) tree=.. ;; esac
found="$tree/build/packages-found" database=/var/lib/dpkg/status wanted="${packages[*]}"
if [ -f "$found" ] && [ "$found" -nt "$database" ] && read -r kept <"$found" && [ "$kept" = "$wanted" ]; then
  exit 0
fi
# One query for all. (It fails when a package is unknown to the machine;
# those count as missing.)
installed=" $({ dpkg-query -W -f='${Package}:${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/:install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
if [ -d "$tree/build" ] || mkdir -p "$tree/build" 2>/dev/null; then
  printf '%s\n' "$wanted" >"$found" 2>/dev/null || true
fi
