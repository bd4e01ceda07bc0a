#!/usr/bin/env bash
# Installs the Debian packages listed in packages.txt that are not installed yet.
# The package lists are refreshed only when something is missing. A package that an installed
# one provides counts as installed (a Node.js package that brings its own npm provides npm, and
# conflicts with Debian's).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
provided=" $(dpkg-query -W -f='${Status} ${Provides}\n' 2>/dev/null |
    sed -n 's/^install ok installed //p' | tr ',\n' '  ' | sed 's/([^)]*)//g') "
missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" || "$provided" == *" $pkg "* ]] || missing+=("$pkg")
done < "$here/packages.txt"
(( ${#missing[@]} == 0 )) && exit 0
echo "Installing: ${missing[*]}"
sudo=""
(( EUID == 0 )) || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
