#!/usr/bin/env bash
# Builds the web target and runs its tests in headless Chromium against the page served on
# 127.0.0.1 (tests/web, Node's test runner driving Chromium through playwright-core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh
bash scripts/web-build.sh
# playwright-core only drives the browser: it downloads none (Chromium is Debian's).
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.package-lock.json 2>/dev/null; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node --test --test-concurrency=1 tests/web/
