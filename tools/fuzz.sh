#!/usr/bin/env bash
# Coverage-guided fuzzing of the game's outside input with clang's libFuzzer.
#
#   tools/fuzz.sh                      build, then run every target for 20 s
#   tools/fuzz.sh --seconds 600        a longer search (10 minutes per target)
#   tools/fuzz.sh chat_script prefs_file   only the named targets
#   tools/fuzz.sh --no-build ...       run what build/fuzz already holds
#
# Builds the targets of fuzz/ with clang++-14 (ASan + UBSan + coverage) in build/fuzz, then runs
# each (as many at once as there are cores) with its seed corpus fuzz/corpus/<target>/ (and
# fuzz/dict/<target>.dict when there is one). Inputs that found new coverage are kept in build/fuzz/findings/<target>/corpus and reused
# by the next run; a crash, leak, timeout (5 s) or out-of-memory (1 GB) input is written to
# build/fuzz/findings/<target>/ and fails the script. Reproduce one with
#   build/fuzz/fuzz/fuzz_<target> build/fuzz/findings/<target>/crash-...
# (SWOONIX_FUZZ_LOG=1 prints what the game logged).
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(chat_script json_records selection_records prefs_file headless_script chat_player chat_store rig_loader episode_reader episode_play match3_level talk_files bundle_reader)
seconds=20
build=1
targets=()
while (($#)); do
  case "$1" in
    --seconds)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ && "$2" -gt 0 ]] || { echo "fuzz: --seconds needs a whole number" >&2; exit 2; }
      seconds=$2
      shift 2
      ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=("${all_targets[@]}")

out=build/fuzz
jobs=$(nproc 2>/dev/null || echo 2)
if ((build)); then
  command -v clang++-14 >/dev/null || { echo "fuzz: clang++-14 is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  echo "== fuzz: configure and build (clang, ASan + UBSan + coverage)"
  # -O1 keeps the search fast; line tables are enough for the reports and keep the build short.
  cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DSWOONIX_FUZZ=ON \
    -DSWOONIX_BUILD_APP=OFF -DSWOONIX_BUILD_TESTS=OFF -DSWOONIX_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
  build_targets=()
  for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
  cmake --build "$out" -j "$jobs" --target "${build_targets[@]}"
fi

# Scratch files of the targets (the preferences database above all) live in memory when possible.
scratch_root=/dev/shm
[[ -d $scratch_root && -w $scratch_root ]] || scratch_root=$out
scratch=$(mktemp -d "$scratch_root/swoonix-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One target: its log and its one-line result go to its findings folder.
run_target() {
  local t=$1 binary=$out/fuzz/fuzz_$1 findings=$out/findings/$1
  mkdir -p "$findings/corpus"
  rm -f "$findings/result"
  local args=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -print_final_stats=1
              -artifact_prefix="$findings/")
  [[ -f fuzz/dict/$t.dict ]] && args+=(-dict="fuzz/dict/$t.dict")
  local log=$findings/fuzz.log status=0
  TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" "${args[@]}" "$findings/corpus" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "FAILED (exit $status)" >"$findings/result"
    return
  fi
  local runs speed coverage
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "${runs:-?} runs, ${speed:-?} per second, ${coverage:-cov: ?}" >"$findings/result"
}

# libFuzzer uses one core: as many targets run at once as there are cores.
echo "== fuzz: ${targets[*]} for ${seconds}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  if [[ ! -x $out/fuzz/fuzz_$t ]]; then
    mkdir -p "$out/findings/$t"
    echo "FAILED (not built)" >"$out/findings/$t/result"
    continue
  fi
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait || true

failed=()
for t in "${targets[@]}"; do
  findings=$out/findings/$t
  result=$(cat "$findings/result" 2>/dev/null || echo "FAILED (no result)")
  echo "   $t: $result"
  [[ $result == FAILED* ]] || continue
  failed+=("$t")
  if [[ -f $findings/fuzz.log ]]; then
    echo "fuzz: the end of $findings/fuzz.log:" >&2
    grep -v '^#[0-9]' "$findings/fuzz.log" | tail -40 >&2
    found=$(grep -o "Test unit written to .*" "$findings/fuzz.log" | sed 's/Test unit written to //' | tail -1 || true)
    [[ -n $found ]] && echo "fuzz: reproduce with $out/fuzz/fuzz_$t $found" >&2
  fi
done

if ((${#failed[@]})); then
  echo "== fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "== fuzz: no findings"
