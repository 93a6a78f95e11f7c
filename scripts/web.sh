#!/usr/bin/env bash
# Installs what is missing, builds the web site (the web preset) and serves
# build/web/site on 127.0.0.1, printing the address to open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh web

cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" --target tumbravu

# The first free port from 8000 up, so a second copy does not fail.
port="$(python3 - <<'PY'
import socket
for port in range(8000, 8100):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
PY
)"
echo "Tumbravu: open http://127.0.0.1:${port}/ in a browser (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
