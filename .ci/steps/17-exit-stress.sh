#!/usr/bin/env bash
# Short runs of the game ended every way a run ends: by itself (the main
# menu's exit question, or the frame limit closing the window at a seeded
# frame) and by SIGTERM or SIGINT at a seeded moment, on the headless
# backend and on SDL with its dummy video and audio drivers. Every run must
# be gone within 10 s of the end it was given, with code 0 or the signal's.
# A run still alive then is a hang: its threads' stacks (gdb, when there is
# one) go to the log, it is killed, and the step fails.
#   KV_EXIT_RUNS, KV_EXIT_SDL_RUNS   runs of each way on the headless
#                  backend and on SDL (default 100 and 20: 360 runs, about
#                  3 minutes with 4 at a time, most of it the SDL runs'
#                  real time)
#   KV_EXIT_SEED   the seed of the moments (default: a new one, printed)
#   KV_EXIT_JOBS   runs at a time (default 4)
#   KV_EXIT_BACKENDS, KV_EXIT_WAYS   a part of the plan ("headless sdl",
#                  "exit TERM INT")
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${KV_BUILD_DIR:-build/release}" && pwd)
program="$build/korvane"
[ -x "$program" ] || { echo "exit stress: no $program"; exit 1; }
runs=${KV_EXIT_RUNS:-100}
sdl_runs=${KV_EXIT_SDL_RUNS:-20}
seed=${KV_EXIT_SEED:-$(( $(date +%s) % 100000 ))}
jobs=${KV_EXIT_JOBS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "exit stress: $runs runs a way headless, $sdl_runs on SDL, seed $seed"

# Sound question, title, main menu: exit, yes.
printf '%s\n' "9000 down 118 135" "9100 up 118 135" "11000 down 120 200" "11100 up 120 200" \
  "13500 down 124 121" "13600 up 124 121" "16000 down 124 146" "16100 up 124 146" >"$work/exit.txt"

# One run: backend, way (exit, TERM, INT), number. Prints "ok", or what went
# wrong, on one line.
one_run() {
  local backend=$1 way=$2 n=$3 dir pid status=0 frames limit start now
  dir="$work/$backend-$way-$n"
  mkdir -p "$dir/write"
  RANDOM=$((seed * 7919 + n * 31 + ${#way} * 3 + ${#backend}))
  local args=(--data "$build/data" --write "$dir/write")
  if [ "$backend" = headless ]; then
    # Every other run ends by its frame limit, anywhere from the start to
    # the main menu.
    args+=(--backend=headless --script "$work/exit.txt")
    [ "$way" = exit ] && [ $((n % 2)) = 1 ] && args+=(--frames $((1 + RANDOM % 480)))
    limit=10
  else
    # On the real clock: the sounds load 5 s in and the first plays at 9 s;
    # a run ends between 5 and 15 s. Killed runs would end by their frame
    # limit at 20 s.
    frames=$([ "$way" = exit ] && echo $((150 + RANDOM % 300)) || echo 600)
    args+=(--backend=sdl --frames "$frames")
    limit=$((10 + frames / 30))
  fi
  start=$SECONDS
  # A shell starts its background commands with SIGINT ignored: the program
  # gets the signals as a user's shell would give them.
  if [ "$backend" = sdl ]; then
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy env --default-signal=INT,TERM "$program" "${args[@]}" \
      >"$dir/log.txt" 2>&1 &
  else
    env --default-signal=INT,TERM "$program" "${args[@]}" >"$dir/log.txt" 2>&1 &
  fi
  pid=$!
  if [ "$way" != exit ]; then
    # Anywhere from the start to past the end of a headless run; on SDL
    # between 5 and 15 s.
    if [ "$backend" = headless ]; then
      sleep "0.0$(printf '%02d' $((RANDOM % 100)))"
    else
      sleep "$((5 + RANDOM % 10)).$(printf '%03d' $((RANDOM % 1000)))"
    fi
    kill -s "$way" "$pid" 2>/dev/null || true
    start=$SECONDS
    limit=10
  fi
  while [ -d "/proc/$pid" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$pid/stat" 2>/dev/null; do
    now=$SECONDS
    if [ $((now - start)) -ge "$limit" ]; then
      if command -v gdb >/dev/null; then
        timeout 60 gdb -batch -p "$pid" -ex 'thread apply all bt' >"$dir/stacks.txt" 2>&1 || true
      fi
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "HANG: $backend, $way, run $n: alive $limit s after its end (stacks: $dir/stacks.txt)"
      return 0
    fi
    sleep 0.05
  done
  wait "$pid" || status=$?
  case "$way:$status" in
    *:0 | TERM:143 | INT:130) echo "ok $status"; rm -rf "$dir" ;;
    *) echo "FAILED: $backend, $way, run $n: exit code $status (log: $dir/log.txt)" ;;
  esac
}
export -f one_run
export work build program seed

# The SDL runs first: they are the long ones.
for backend in ${KV_EXIT_BACKENDS:-sdl headless}; do
  count=$([ "$backend" = sdl ] && echo "$sdl_runs" || echo "$runs")
  for way in ${KV_EXIT_WAYS:-exit TERM INT}; do
    for ((n = 0; n < count; n++)); do echo "$backend $way $n"; done
  done
done | xargs -P "$jobs" -L1 bash -c 'one_run "$@"' _ >"$work/results.txt"

total=$(wc -l <"$work/results.txt")
bad=$(grep -c -v '^ok ' "$work/results.txt" || true)
hangs=$(grep -c '^HANG' "$work/results.txt" || true)
if [ "$bad" -ne 0 ]; then
  grep -v '^ok ' "$work/results.txt" | head -100
  # The first hung run's stacks, the first failed run's log.
  stacks=$(grep -m1 -o 'stacks: [^)]*' "$work/results.txt" | cut -c9- || true)
  [ -n "$stacks" ] && [ -s "$stacks" ] && { echo "== $stacks"; grep -E '^Thread|^#' "$stacks" | head -40; }
  log=$(grep -m1 -o 'log: [^)]*' "$work/results.txt" | cut -c6- || true)
  [ -n "$log" ] && { echo "== $log"; tail -20 "$log"; }
  echo "exit stress: $bad of $total runs wrong ($hangs hung), seed $seed"
  exit 1
fi
echo "exit stress: $total runs, all ended ($(sort "$work/results.txt" | uniq -c | sed 's/ ok / code /' | paste -sd, -))"
