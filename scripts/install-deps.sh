#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools   # Qt 6 Core, Gui and Widgets
  libgl-dev                         # Qt6Gui's CMake files require the OpenGL headers
  qt6-translations-l10n             # Russian texts of Qt's own dialogs and buttons
  libgtest-dev googletest           # GoogleTest under CTest
  libxcb1-dev                       # the tests' check for an X display
  xvfb openbox                      # the X display and window manager of the real-display tests
  xdotool                           # their keys and clicks through the X server
  qt6-gtk-platformtheme             # the GTK desktop theme the file dialog is tested under
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
