#!/usr/bin/env bash
# Orbwright's frame loop under Xvfb, once on the renderer that start-up picks and once on each
# other renderer SDL offers here, forced with SDL's own SDL_RENDER_DRIVER. Argument: build folder.
set -euo pipefail
build=${1:-build}
program="$build/bench/orbwright_frame_loop"
if ! command -v xvfb-run >/dev/null; then
  echo "frame_loop: skipped, xvfb-run is not installed"
  exit 0
fi
for driver in "" software opengl; do
  label=${driver:-"(start-up choice)"}
  echo "== $label"
  SDL_RENDER_DRIVER=$driver xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
    "$program" || echo "failed"
done
