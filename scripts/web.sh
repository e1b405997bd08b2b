#!/usr/bin/env bash
# Builds the game for the browser (build-web/) and serves it on 127.0.0.1, at the port given or a
# free one, printing the address to open. Ctrl-C stops the server.
#   scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh
bash scripts/web-build.sh
exec python3 scripts/web_serve.py build-web/apps "${1:-0}"
