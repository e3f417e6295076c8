#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing, without questions. It says one line
# for each stage (the package lists, the download, the unpacking and setting up); what apt-get and
# dpkg print goes to a log that is shown only when a stage fails.
# Usage: scripts/install-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
# A fresh machine's packages are unpacked once and never need dpkg's sync after every file.
APT=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends
    -o Dpkg::Options::=--force-unsafe-io -o Dpkg::Use-Pty=0)

# Runs a stage with its line, ended by "done" and its time, or by the stage's log when it fails.
stage() {
    local title=$1 start=$SECONDS
    shift
    printf '  %s ... ' "$title"
    if "$@" >"$LOG" 2>&1; then
        echo "done, $((SECONDS - start)) s"
        return 0
    fi
    echo "failed:"
    cat "$LOG" >&2
    exit 1
}

# What the install adds, missing packages and all they depend on, with its download size in MB.
planned() {
    local count size
    count=$("${APT[@]}" -s install "${missing[@]}" | grep -c '^Inst ' || true)
    size=$("${APT[@]}" -qq --print-uris install "${missing[@]}" |
        awk '{ bytes += $3 } END { printf "%.0f", bytes / 1000000 }')
    echo "$count packages, $size MB to download"
}

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
stage "updating the package lists" "${APT[@]}" update
stage "downloading $(planned)" "${APT[@]}" --download-only install "${missing[@]}"
stage "unpacking and setting up" "${APT[@]}" install "${missing[@]}"
