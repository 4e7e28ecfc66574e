#!/usr/bin/env bash
# Installs the Debian packages Candy Ambush needs to build, test and run.
# Idempotent and quiet: it only talks (and only calls apt) when something is missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
    libbox2d-dev nlohmann-json3-dev
    zlib1g-dev
    libsqlite3-dev libicu-dev libssl-dev
    libpq-dev libcpp-httplib-dev libcurl4-openssl-dev openssl
    postgresql chromium curl
    librsvg2-bin
    fonts-noto-cjk fonts-dejavu-core fonts-cabinsketch
    xvfb xauth
    xdg-utils
    clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another install (a software updater, a second terminal) may hold apt's lock: wait for it
# instead of failing at once. dpkg's lock waits through apt's own timeout; the package
# lists' lock is retried here.
lock_wait=600
retry="${CANDY_APT_RETRY_SECONDS:-10}"
apt_opts=(-o "DPkg::Lock::Timeout=$lock_wait")
if command -v fuser >/dev/null &&
    fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >/dev/null 2>&1; then
    echo "Another package install holds apt's lock: waiting for it to finish" \
        "(up to $((lock_wait / 60)) minutes)..."
fi
apt_get() {
    local deadline=$((SECONDS + lock_wait)) log
    log="$(mktemp)"
    until "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" "$@" 2>"$log"; do
        if ! grep -q -i "could not get lock\|unable to acquire\|lock-frontend" "$log" ||
            [ "$SECONDS" -ge "$deadline" ]; then
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        echo "apt's lock is held by another package install; trying again in $retry seconds..."
        sleep "$retry"
    done
    rm -f "$log"
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
