#!/usr/bin/env bash
# Long campaigns against the settings file, with their figures:
#   - the fuzz target (libFuzzer, address and undefined-behaviour sanitizers)
#     over the seed corpus in tests/fuzz/corpus: executions, their rate,
#     crashes and oracle failures; then the call history's read and append
#     target over its own seeds (tests/fuzz/history-corpus, the hostile
#     history files), the same number of executions;
#   - the differential run under Wine, the store the program keeps its file
#     with (over the Windows file calls) against the system's profile
#     functions: sequences, those left out and why, and mismatches;
#   - writers killed at random moments: runs and their outcome, natively;
#   - the real program under Wine killed at random moments while its menu
#     toggles rewrite a large settings file: kills and files found whole.
# Any crash, oracle failure, mismatch or failed kill run fails the script.
#
#   bash scripts/campaign.sh [--fuzz-runs N] [--diff N] [--kills N] [--wine-kills N] [--jobs N] [--no-build]
#
# Defaults: 10 000 000 fuzz executions, 10 000 differential sequences, 3000
# killed writers, 200 kills of the program under Wine, one parallel job per
# core. A figure of 0 skips that
# campaign. The test command runs the same with small figures. Work files go
# to $PELLOW_BUILD/campaign (build/campaign); the tree is never written.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
exec </dev/null

fuzz_runs=10000000
diff_count=10000
kills=3000
wine_kills=200
jobs=$(nproc 2>/dev/null || echo 2)
build=1
while [ $# -gt 0 ]; do
  case $1 in
    --fuzz-runs) fuzz_runs=$2; shift 2 ;;
    --diff) diff_count=$2; shift 2 ;;
    --kills) kills=$2; shift 2 ;;
    --wine-kills) wine_kills=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "usage: $0 [--fuzz-runs N] [--diff N] [--kills N] [--wine-kills N] [--jobs N] [--no-build]" >&2; exit 2 ;;
  esac
done

if [ $build -eq 1 ]; then
  bash "$root/scripts/deps.sh"
  bash "$root/scripts/build.sh"
fi

work=$out/campaign
mkdir -p "$work"
failed=0

# One fuzz target for fuzz_runs executions over jobs jobs, and its figures;
# a crash, an oracle failure or too few executions fail the campaign.
#   run_fuzz LABEL FOLDER TARGET SEEDS MAX_LEN
run_fuzz() {
  local label=$1 dir=$2 target=$3 seeds=$4 max_len=$5 per_job start end executions oracle crashes seconds rate
  echo "== $label: $fuzz_runs executions in $jobs jobs"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  per_job=$(( (fuzz_runs + jobs - 1) / jobs ))
  start=$(date +%s.%N)
  # New inputs go to the first folder (a scratch one); the seeds are read only.
  # The jobs do not reread that folder for each other's finds: it grows to
  # tens of thousands of files, and listing it every second took a fifth of
  # every job's time and more as it grew.
  ( cd "$dir" && "$out/fuzz/$target" -jobs="$jobs" -workers="$jobs" -runs="$per_job" -max_len="$max_len" -reload=0 \
      -artifact_prefix="$dir/artifacts/" -print_final_stats=1 corpus "$seeds" \
      >"$dir/driver.log" 2>&1 ) || true
  end=$(date +%s.%N)
  executions=$(cat "$dir"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
  oracle=$(cat "$dir"/fuzz-*.log | grep -c '^oracle failure' || true)
  crashes=$(find "$dir/artifacts" -type f ! -name 'slow-unit-*' | wc -l)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.0f", b - a}')
  rate=$(awk -v n="$executions" -v a="$start" -v b="$end" 'BEGIN {printf "%.0f", n / (b - a)}')
  echo "$label: executions $executions in ${seconds} s ($rate exec/s over $jobs jobs), crashes and oracle failures: $crashes (oracle failures $oracle)"
  if [ "$crashes" -ne 0 ] || [ "$executions" -lt "$fuzz_runs" ]; then
    grep -h -A2 '^oracle failure\|ERROR: ' "$dir"/fuzz-*.log | head -40 >&2 || true
    echo "$label: FAILED (inputs in $dir/artifacts)" >&2
    failed=1
  fi
}

if [ "$fuzz_runs" -gt 0 ]; then
  # The settings target's scratch folders live in memory where there is
  # such a file system: every step of a run writes a file. Its inputs are
  # kept short: long lines come from the script's own operation.
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=$(mktemp -d /dev/shm/pellow-campaign-XXXXXX); else scratch=$work/fuzz-scratch; mkdir -p "$scratch"; fi
  export PELLOW_FUZZ_DIR=$scratch
  run_fuzz fuzz "$work/fuzz" profile_fuzz "$root/tests/fuzz/corpus" 4096
  rm -rf "$scratch"
  run_fuzz "history fuzz" "$work/history-fuzz" history_fuzz "$root/tests/fuzz/history-corpus" 8192
fi

if [ "$diff_count" -gt 0 ]; then
  echo "== differential: $diff_count sequences under Wine"
  # shellcheck source=../tests/e2e/lib.sh
  . "$root/tests/e2e/lib.sh"
  df=$work/diff
  rm -rf "$df"
  mkdir -p "$df"
  pellow_ensure_locale
  pellow_wine_env
  pellow_home "$df/home"
  pellow_use_prefix "$df/prefix"
  trap 'pellow_kill_prefix "$df/prefix"' EXIT
  pellow_make_prefix "$df/prefix"
  corpus=$(winepath -w "$root/tests/fuzz/corpus")
  # Every write forces its file to disk; in memory that costs next to nothing.
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then diff_scratch=$(mktemp -d /dev/shm/pellow-diff-XXXXXX); else diff_scratch=$df/scratch; mkdir -p "$diff_scratch"; fi
  # One Wine process per job, each with its share of the seeds.
  parts=$jobs
  per=$(( (diff_count + parts - 1) / parts ))
  pids=()
  for i in $(seq 0 $((parts - 1))); do
    first=$(( 1 + i * per ))
    count=$(( diff_count - i * per < per ? diff_count - i * per : per ))
    [ "$count" -gt 0 ] || continue
    ( cd "$df" && timeout 7200 wine "$out/win32/profile_diff.exe" --corpus "$corpus" --seeds "$first" "$count" --all \
        --scratch "$(winepath -w "$diff_scratch")" >"$df/part-$i.log" 2>&1 ) &
    pids+=($!)
  done
  diff_failed=0
  for pid in "${pids[@]}"; do wait "$pid" || diff_failed=1; done
  pellow_kill_prefix "$df/prefix"
  trap - EXIT
  rm -rf "$diff_scratch"
  cat "$df"/part-*.log | awk '
    /^sequences / { gsub(",", ""); n += $2; c += $4; m += $6 }
    /^  left out, / { sub(/^  left out, /, ""); split($0, p, ": "); left[p[1]] += p[2] }
    END {
      printf "differential: sequences %d, compared %d, mismatches %d\n", n, c, m
      for (k in left) printf "  left out, %s: %d\n", k, left[k]
    }'
  if [ $diff_failed -ne 0 ]; then
    grep -h -A12 '^seed ' "$df"/part-*.log | cut -c1-300 | head -60 >&2 || true
    echo "differential: FAILED (logs in $df)" >&2
    failed=1
  fi
fi

if [ "$kills" -gt 0 ]; then
  echo "== crash safety: $kills killed writers"
  if PELLOW_KILL_RUNS=$kills "$out/native/unit_tests" --gtest_filter='ProfileCrashSafety.*' \
      --gtest_output="xml:$work/kills.xml" >"$work/kills.log" 2>&1; then
    seen=$(sed -n 's/.*name="distinct_files" value="\([0-9]*\)".*/\1/p' "$work/kills.xml" | head -1)
    left=$(sed -n 's/.*name="left_temporaries" value="\([0-9]*\)".*/\1/p' "$work/kills.xml" | head -1)
    echo "crash safety: $kills kills, every file old or new and whole ($seen different whole files seen);" \
         "$left temporaries left by killed writers, every one taken away by the first write after a restart;" \
         "full disk and read-only folder: old file kept, write reported failed"
  else
    tail -40 "$work/kills.log" >&2
    echo "crash safety: FAILED" >&2
    failed=1
  fi
fi

if [ "$wine_kills" -gt 0 ]; then
  echo "== crash safety under Wine: the program killed $wine_kills times"
  wk=$work/wine-kills
  rm -rf "$wk"
  if PELLOW_KILLS=$wine_kills PELLOW_E2E_ONLY=killed_writer bash "$root/tests/e2e/run.sh" --build "$out/win32" "$wk" \
      >"$work/wine-kills.log" 2>&1; then
    sed -n 's/^.*killed writers: /crash safety under Wine: /p' "$wk/killed_writer/log.txt" | tail -1
  else
    tail -20 "$work/wine-kills.log" >&2
    echo "crash safety under Wine: FAILED (log in $wk/killed_writer/log.txt)" >&2
    failed=1
  fi
fi

exit $failed
