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

# What the install adds, missing packages and all they depend on, and what of it is still to be
# downloaded (apt-get names only the files that its cache lacks).
planned() {
    local count bytes
    count=$("${APT[@]}" -s install "${missing[@]}" | grep -c '^Inst ' || true)
    bytes=$("${APT[@]}" -qq --print-uris install "${missing[@]}" | awk '{ sum += $3 } END { print sum + 0 }')
    if [ "$bytes" -eq 0 ]; then
        echo "$count packages, already downloaded"
    else
        echo "$count packages, $(awk -v bytes="$bytes" 'BEGIN { printf "%.1f", bytes / 1000000 }') MB"
    fi
}

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
stage "updating the package lists" "${APT[@]}" update
stage "downloading $(planned)" "${APT[@]}" --download-only install "${missing[@]}"
stage "unpacking and setting up" "${APT[@]}" install "${missing[@]}"
