#!/usr/bin/env bash
# Installs what the build needs, builds everything and installs the plug-in where Linux hosts look.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

export DEBIAN_FRONTEND=noninteractive
sudo_if_needed apt-get update -q
sudo_if_needed apt-get install -y -q --no-install-recommends $(grep -v '^#' scripts/packages.txt)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kestrelon.vst3"
cp -R build/Kestrelon_artefacts/Release/VST3/Kestrelon.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Kestrelon.vst3"
