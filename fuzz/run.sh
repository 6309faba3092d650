#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz/fuzz for SECONDS seconds each (default 60), at most JOBS at
# once (default 3), each from its seed corpus in fuzz/corpus/<target> plus what earlier runs found
# (kept in build/fuzz/work/<target>, outside the repository), each in a home of its own
# (tests/support/own_home.sh). A crash leaves its reproducer in fuzz/crashes/<target>/, where it
# waits, out of the corpus that `make test` replays, until the fault is mended; then it moves into
# the corpus (fuzz/crashes/README.md). Prints the executions per target and every crash.
#
#   fuzz/run.sh [SECONDS] [TARGET...]      (FUZZ_FLAGS: more libFuzzer options)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/fuzz/fuzz
seconds=${1:-60}
shift || true
jobs=${JOBS:-3}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Only the programs: the build leaves folders of the same prefix beside them.
  for t in "$bin"/fuzz_*; do
    [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t" | sed 's/^fuzz_//')")
  done
fi

export QT_QPA_PLATFORM=offscreen
# Leaks are checked by the replaying tests; here they would stop a run at every QtPdf load.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1 work=$root/build/fuzz/work/$t log=$root/build/fuzz/logs/$t.log
  mkdir -p "$work" "$(dirname "$log")" "$root/fuzz/corpus/$t" "$root/fuzz/crashes/$t"
  bash "$root/tests/support/own_home.sh" "$bin/fuzz_$t" "$work" "$root/fuzz/corpus/$t" -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$root/fuzz/crashes/$t/" \
    ${FUZZ_FLAGS:-} >"$log" 2>&1
  echo $? >"$log.rc"
  # A target without a reproducer leaves no empty folder behind.
  rmdir "$root/fuzz/crashes/$t" 2>/dev/null
  return 0
}

running=0
for t in "${targets[@]}"; do
  [ -f "$bin/fuzz_$t" ] && [ -x "$bin/fuzz_$t" ] || { echo "no target fuzz_$t in $bin"; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
printf '%-18s %12s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  log=$root/build/fuzz/logs/$t.log
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  # -fork mode prints no final statistics, only its progress lines ("#499118: cov: ...").
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  result=ok
  if [ "$(cat "$log.rc")" != 0 ]; then
    result="CRASH: $(grep -o "Test unit written to .*" "$log" | sed 's/Test unit written to //' | tail -1)"
    failed=1
  fi
  printf '%-18s %12s %10s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$result"
done
[ "$failed" = 0 ] || echo "Logs with the stacks: build/fuzz/logs/; the reproducers wait in fuzz/crashes/ (see its README)."
exit "$failed"
