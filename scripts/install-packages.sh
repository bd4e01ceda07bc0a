#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt that are not installed yet.
# The package lists are refreshed only when something is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$here/packages.txt"
(( ${#missing[@]} == 0 )) && exit 0
echo "Installing: ${missing[*]}"
sudo=""
(( EUID == 0 )) || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
