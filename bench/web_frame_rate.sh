#!/usr/bin/env bash
# The web build's frame rate in open play at 1280x720 in headless chromium (software
# WebGL), beside the desktop build's under Xvfb at the same size, in one run.
#   bench/web_frame_rate.sh [DESKTOP_BUILD_DIR (default build-test)] [SECONDS (default 20)]
# Needs scripts/web --build done and the desktop build built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
seconds="${2:-20}"
site="${MATCHDAY_WEB_BUILD_DIR:-$root/build-web}/site"
[[ -f "$site/matchday.wasm" ]] || { echo "no web build in $site: run scripts/web --build" >&2; exit 1; }
[[ -x "$build/apps/matchday/matchday" ]] || { echo "no desktop build in $build" >&2; exit 1; }

node --experimental-websocket "$root/web/test/fps.mjs" --site "$site" --size 1280x720 --seconds "$seconds"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
MATCHDAY_DATA_DIR="$data" xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
  "$build/apps/matchday/matchday" --autoplay --seed 3 --window 1280x720 --stats --quit-after "$((seconds + 40))" |
  awk '/^play: fps/ {print "desktop: " $0 " (Xvfb, llvmpipe)"}'
