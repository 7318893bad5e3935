#!/usr/bin/env bash
# Peak memory (VmHWM) of the real Orbwright under Xvfb after it has shown every view, turned,
# autorotated and generated new maps; once on the renderer that start-up picks, once with
# OpenGL forced. Argument: build folder.
set -euo pipefail

# Runs on the Xvfb display: starts the program, works it through its keys, prints its peak.
if [[ ${1:-} == --session ]]; then
  program=$2
  "$program" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orbwright$' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 1
  for key in space space space Tab Return Return Return F2 F1 space; do
    xdotool key "$key"
    sleep 0.3
  done
  xdotool keydown w
  sleep 1
  xdotool keyup w
  sleep 0.5
  grep -E '^Vm(HWM|RSS)' "/proc/$pid/status" | tr -s ' \t' ' ' | tr '\n' ' '
  echo
  xdotool key Escape
  wait "$pid"
  exit
fi

build=${1:-build}
program=$(realpath "$build/orbwright")
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "peak_memory: skipped, $tool is not installed"
    exit 0
  fi
done

for driver in "" opengl; do
  label=${driver:-"(start-up choice)"}
  echo "== $label"
  SDL_RENDER_DRIVER=$driver xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
    bash "$0" --session "$program" || echo "failed"
done
