#!/usr/bin/env bash
# Peak memory (VmHWM) of the real Orbwright under Xvfb after it has shown every view, turned,
# autorotated and generated new maps; once on the renderer that start-up picks, once with
# OpenGL forced. Goal: use does not make it grow, so 30 more new planets raise the peak by at most
# 1 MiB; printed with its verdict. Argument: build folder.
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
  peak() { awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"; }
  before=$(peak)
  for _ in $(seq 30); do
    xdotool key Return
    sleep 0.1
  done
  sleep 0.5
  after=$(peak)
  growth=$((after - before))
  echo "goal: 30 more new planets raise VmHWM by at most 1024 kB: ${growth} kB," \
    "$([[ $growth -le 1024 ]] && echo met || echo MISSED)"
  xdotool key Escape
  wait "$pid"
  exit
fi

build=${1:-build}
# The build puts the program into its PROGRAM_DIR (bin/ at the project root).
program_dir=$(sed -n 's/^PROGRAM_DIR:PATH=//p' "$build/CMakeCache.txt")
program=$(realpath "${program_dir:-$build}/orbwright")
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
