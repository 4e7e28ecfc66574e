#!/usr/bin/env bash
# Builds candy-ambush-server and runs it for local play: HTTPS on https://localhost:8443
# with a self-signed certificate made on the first run, one SQLite file, and the game's
# own four boards registered. Everything lives in build/local-server/ (or
# $CANDY_SERVER_DIR). Any arguments go to the server (try --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh"
dir="${CANDY_SERVER_DIR:-${CANDY_BUILD_DIR:-$root/build}/local-server}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

if [ ! -s "$dir/cert.pem" ] || [ ! -s "$dir/key.pem" ]; then
    echo "Making a self-signed certificate for localhost in $dir"
    (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
        -days 825 -subj "/CN=localhost" \
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
        -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null)
fi

# The settings that point the game at this server (copy them to use them).
cat > "$dir/services.json" <<JSON
{
    "backend": {"mode": "online", "endpoint": "https://localhost:8443", "caFile": "$dir/cert.pem"},
    "leaderboards": {"mode": "online", "endpoint": "https://localhost:8443", "caFile": "$dir/cert.pem"}
}
JSON
config_home="${XDG_CONFIG_HOME:-$HOME/.config}/candy-ambush"
echo "Server data, certificate and game settings: $dir"
echo "Point the game at it:  mkdir -p \"$config_home\" && cp \"$dir/services.json\" \"$config_home/\""
echo "Leaderboards in a browser: https://localhost:8443/ (the certificate is self-signed)"

exec "${CANDY_BUILD_DIR:-$root/build}/server/candy-ambush-server" \
    --listen 127.0.0.1:8443 --cert "$dir/cert.pem" --key "$dir/key.pem" \
    --db "sqlite:$dir/server.sqlite3" --boards-from "$root/assets/services/services.json" "$@"
