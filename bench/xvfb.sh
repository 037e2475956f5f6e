#!/usr/bin/env bash
# Runs a benchmark under a real X server (Xvfb, Debian package xvfb) on Qt's xcb platform instead of offscreen:
#
#   bench/xvfb.sh build/bench/bench_Window --benchmark_filter=FontChange
#   bench/xvfb.sh bench/whole-process.sh build 7
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "needs Xvfb (Debian package xvfb, scripts/install-deps)" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$@"
