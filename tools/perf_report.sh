#!/usr/bin/env bash
# Measures the game and prints one markdown table of medians: the Google Benchmark programs
# (bench/, five repetitions each), the real binary's start-up (median of several runs) and its
# peak resident memory while a bot plays every sample chat (GNU time, Debian package "time").
#
# usage: tools/perf_report.sh [--build-dir DIR] [--runs N] [--write]
#   --build-dir DIR  build into DIR as a Release build (default: the release preset, build/release)
#   --runs N         start-up runs to take the median of (default 11)
#   --write          also write the table, the machine and the command into docs/performance.md
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=""
runs=11
write=0
command_line="tools/perf_report.sh $*"
while (($#)); do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --write) write=1; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "perf_report: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "perf_report: --runs needs a positive whole number" >&2; exit 2; }

jobs=$(nproc 2>/dev/null || echo 2)
load=$(cut -d' ' -f1-3 /proc/loadavg)
if [[ -z "$build_dir" ]]; then
  build_dir=build/release
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" -j "$jobs" --target swoonix_bench swoonix >/dev/null
bench="$build_dir/bench/swoonix_bench"
game="$build_dir/app/swoonix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Benchmarks: medians of five repetitions, wall-clock time per iteration.
filter='CutAndIndex|ReadEveryStep|OpenPanelWithLongHistory|StoreHistoryEntry|FrameWithLongChatOnScreen|AppendBubbleToLongChat'
filter+='|DiffSampleContent'
filter+='|Hub|BM_FrameTick|BM_Prefs|BM_Resources|BM_Skeleton|StoryReadAndCheck|StorySceneFrame|FindFirstLabel'
filter+='|RoomSceneOpen|RoomFrameWithPanelOpen|RoomPreviewClick'
filter+='|BM_Match3'
filter+='|TalkLineExpression|TalkingSceneOpen|ExpressionTablesLoad'
"$bench" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null >"$work/bench.json"
# The medians as "name<TAB>value<TAB>unit" (the JSON reporter writes one member per line).
awk '
  /^ *"name":/           { v = $0; sub(/^ *"name": *"/, "", v); sub(/",? *$/, "", v); name = v }
  /^ *"aggregate_name":/ { v = $0; sub(/^ *"aggregate_name": *"/, "", v); sub(/",? *$/, "", v); agg = v }
  /^ *"real_time":/      { v = $0; sub(/^ *"real_time": */, "", v); sub(/,? *$/, "", v); t = v }
  /^ *"time_unit":/      { v = $0; sub(/^ *"time_unit": *"/, "", v); sub(/",? *$/, "", v); unit = v }
  /^ *}/ { if (agg == "median") { sub(/_median$/, "", name); printf "%s\t%s\t%s\n", name, t, unit } agg = "" }
' "$work/bench.json" >"$work/medians.tsv"

# name -> "value unit" of its median; "n/a" when the benchmark is missing.
median() {
  awk -F'\t' -v want="$1" '
    $1 == want { printf($2 >= 100 ? "%.0f %s" : "%.3g %s", $2, $3); found = 1; exit }
    END { if (!found) printf "n/a" }' "$work/medians.tsv"
}

rows=()
row() { rows+=("| $1 | \`$2\` | $(median "$2") |"); }
row "Script reading, 10,000 lines (cut into steps, labels indexed)" "CutAndIndex/10000"
row "Script reading, 100,000 lines" "CutAndIndex/100000"
row "Reading every step, 10,000 lines" "ReadEveryStep/10000"
row "Reading every step, 100,000 lines" "ReadEveryStep/100000"
row "Opening a panel with a 10,000-entry history (2,025 bubbles, pooled)" "OpenPanelWithLongHistory/10000/2000/0/real_time"
row "Opening it the first time in a session (fresh bubbles)" "OpenPanelWithLongHistory/10000/2000/1/real_time"
row "One history save at entry 10" "StoreHistoryEntry/10"
row "One history save at entry 10,000" "StoreHistoryEntry/10000"
row "One history save with the step fingerprint, at entry 10" "StoreHistoryEntryAndStepFingerprint/10"
row "One history save with the step fingerprint, at entry 10,000" "StoreHistoryEntryAndStepFingerprint/10000"
row "\`content diff\` of the sample content against an edited copy (goal: under 0.5 s)" "DiffSampleContent"
row "One frame of an open chat, 100 bubbles, nothing happening" "FrameWithLongChatOnScreen/100"
row "One frame of an open chat, 2,000 bubbles" "FrameWithLongChatOnScreen/2000"
row "One frame of an open chat, 10,000 bubbles" "FrameWithLongChatOnScreen/10000"
row "One bubble appended to an open chat of 100 and laid out (its frame)" "AppendBubbleToLongChat/100"
row "One bubble appended to an open chat of 2,000" "AppendBubbleToLongChat/2000"
row "One bubble appended to an open chat of 10,000" "AppendBubbleToLongChat/10000"
row "A jump's label lookup through the episode's index, 10,000 lines" "FindFirstLabel/lines:10000/scanTable:0"
row "A jump's label lookup through the episode's index, 100,000 lines" "FindFirstLabel/lines:100000/scanTable:0"
row "The same by a scan of every label (the old way), 10,000 lines" "FindFirstLabel/lines:10000/scanTable:1"
# The chat app's own benchmarks (bench/ChatHubBench.cpp), when they exist.
row "One frame of the chat app, 13 characters in the list" "ChatHubFrame/13/0"
row "One frame of the chat app, 13 characters, a chat open" "ChatHubFrame/13/1"
row "One frame of the chat app, 50 characters in the list" "ChatHubFrame/50/0"
row "One frame of the chat app, 50 characters, a chat open" "ChatHubFrame/50/1"
while read -r name; do
  [[ -n "$name" && "$name" != ChatHubFrame/* ]] && row "Chat app, part of a frame: $name" "$name"
done < <(awk -F'\t' '$1 ~ /^ChatHub/ { print $1 }' "$work/medians.tsv")
row "Story episode of 10,000 commands: read, lines read, checked" "StoryReadAndCheck/10000"
row "One frame of a story scene, three skeletal figures on stage (one dimmed), a line typing" "StorySceneFrame/0"
row "The same with the draw list" "StorySceneFrame/1"
row "Opening the room with the sample roster (3 girls, the shown one's 24 costume buttons and icons), rigs loaded" "RoomSceneOpen"
row "One frame of the room with the costume panel open, with the draw list" "RoomFrameWithPanelOpen"
row "A preview click in the costume panel (compose her look, open the description)" "RoomPreviewClick"
row "Match-3: one frame of a 9 x 9 board while tiles pop and fall, with the draw list" "BM_Match3BoardFrameWithFallingTiles"
row "Match-3: a swap with a 10-deep cascade, played out to rest" "BM_Match3SwapWithTenDeepCascade"
row "Match-3: finding a move (the hint) on a dealt 9 x 9 board" "BM_Match3FindMove/0"
row "Match-3: the same on a 9 x 9 board with no move (every swap tried)" "BM_Match3FindMove/1"
row "One line's expression in the talking scene (six face parts looked up and queued, blinking restarted, the action set)" "TalkLineExpression"
row "Opening the talking scene (template list, her composed figure, a conversation drawn and read, the tables)" "TalkingSceneOpen"
row "Loading the expression tables (content/Room/Data/Expressions.json, 299 keywords)" "ExpressionTablesLoad"
row "Engine frame (tick)" "BM_FrameTick"
row "Engine frame with the draw list" "BM_FrameTickAndDrawList/1"
row "Prefs: 10,000 sets, one SQLite commit" "BM_PrefsTenThousandSetsThenOneSqliteCommit"
row "Prefs: 10,000 sets, one in-memory commit" "BM_PrefsTenThousandSetsThenOneMemoryCommit"
row "Listing a folder of 1,000 files" "BM_ResourcesListFolderOfThousandFiles"
row "Skeletons: one frame of 8 figures, 5 tracks each (update, pose, draw list)" "BM_SkeletonFrameOfEightFigures"
row "Skeletons: loading a rig of the cast's size (934 kB, 100 images)" "BM_SkeletonLoadCastRig"
row "Skeletons: reading that rig's text alone (no images)" "BM_SkeletonParseCastRigWithoutImages"
row "Skeletons: loading the sample heroines' rig (content/Room/Rigs/girls.json, its images included)" "BM_SkeletonLoadSampleHeroines"
row "Skeletons: reading the heroines' rig's text alone (no images)" "BM_SkeletonParseSampleHeroinesWithoutImages"
# The whole cast's memory in a process of its own, so that its peak is the cast's alone.
"$bench" --benchmark_filter='^BM_SkeletonWholeCastMemory' --benchmark_format=json 2>/dev/null >"$work/cast.json"
counter() {
  awk -v want="\"$1\":" '$1 == want { v = $2; sub(/,$/, "", v); printf "%.1f MiB", v; found = 1; exit }
    END { if (!found) printf "n/a" }' "$work/cast.json"
}
cast_what="Peak resident memory: the whole cast on stage (both sample rigs, 8 figures with 5 tracks each, 120 frames), one run"
rows+=("| $cast_what | \`BM_SkeletonWholeCastMemory\` (\`peak_rss_MB\`) | $(counter peak_rss_MB) |")

# --- script play of one generated chat of 500 and of 5,000 lines (bench/ScriptPlayBench.cpp):
# one run each, it takes a while; the time per line is the goal (the same at both lengths).
"$bench" --benchmark_filter='ScriptPlayPerLine/(500|5000)/' --benchmark_format=json 2>/dev/null >"$work/play.json"
awk '
  /^ *"name":/      { v = $0; sub(/^ *"name": *"/, "", v); sub(/",? *$/, "", v); name = v }
  /^ *"real_time":/ { v = $0; sub(/^ *"real_time": */, "", v); sub(/,? *$/, "", v); t = v }
  /^ *}/ { if (name ~ /^ScriptPlayPerLine/) { n = name; sub(/^ScriptPlayPerLine\//, "", n); sub(/\/.*/, "", n);
             printf "%s\t%s\n", n, t }; name = "" }
' "$work/play.json" >"$work/play.tsv"
while IFS=$'\t' read -r lines seconds; do
  rows+=("| \`script play\` of a ${lines}-line chat, time per line (whole run $(awk -v s="$seconds" 'BEGIN { printf "%.2f s", s }')) | \`ScriptPlayPerLine/$lines\` | $(awk -v s="$seconds" -v n="$lines" 'BEGIN { printf "%.2f ms", s * 1000 / n }') |")
done <"$work/play.tsv"

# --- Start-up of the real binary, headless: the script is one line, written here.
median_of() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print v[m] }'; }
startup() {
  local line="$1" script="$work/startup.swx"
  printf '%s\n' "$line" >"$script"
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY "$game" --headless --quiet --script "$script" >/dev/null 2>&1 ||
      { echo "perf_report: '$line' failed" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | median_of
}
first=$(startup "expect SWOONIX")
menu=$(startup "until Swoonix 5")
ms() { awk -v u="$1" 'BEGIN { printf "%.1f ms", u / 1000 }'; }
rows+=("| Start-up to the first frame (splash), whole process, median of $runs | \`swoonix --headless\` | $(ms "$first") |")
menu_what="Start-up to the main menu's first frame (3 s of splash on the virtual clock), median of $runs"
rows+=("| $menu_what | \`swoonix --headless\` | $(ms "$menu") |")

# --- Peak resident memory: the real binary while a bot plays every sample chat through, in both
# languages (`swoonix script play`: every episode, every picture and voice note bought).
rss=()
for ((i = 0; i < 3; i++)); do
  env -u DISPLAY /usr/bin/time -f '%M' -o "$work/rss" "$game" script play >"$work/play.out" 2>"$work/play.err" ||
    { echo "perf_report: the playthrough failed:" >&2; cat "$work/play.out" "$work/play.err" >&2; exit 1; }
  rss+=("$(tail -n 1 "$work/rss")")
done
peak=$(printf '%s\n' "${rss[@]}" | median_of)
# The chats' summary only ("played 12 chats: 314 lines, ..."); the story scenes have a line of their own.
played=$(awk '/^played [0-9]+ chats:/ { sub(/, [0-9]+ things bought.*/, ""); sub(/^played /, ""); print; exit }' "$work/play.out")
memory_what="the chat app after playing every sample chat in both languages ($played)"
rows+=("| Peak resident memory: $memory_what, median of 3 | \`/usr/bin/time -f %M swoonix script play\` | $(awk -v k="$peak" 'BEGIN { printf "%.1f MiB", k / 1024 }') |")

# --- The real binary playing one generated chat of 500 to 10,000 lines (the bench's story: her
# line and his in turn, a tap every tenth line), one run each: whole time and peak memory.
for lines in 500 1000 5000 10000; do
  long="$work/long$lines"
  cp -r content "$long"
  rm -f "$long/Room/SwoonixChat/Kirana/en/"*
  awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) {
      if (i % 2 == 0) printf "spawnChat(LeftChat;\"Message number %d of the evening\")\n", i
      else printf "spawnChat(RightChat;\"You\";\"A reply to %d\")\n", i
      if (i % 10 == 9) print "waitForClick()" } }' >"$long/Room/SwoonixChat/Kirana/en/Episode 1.txt"
  env -u DISPLAY /usr/bin/time -f '%e %M' -o "$work/long.time" "$game" script play --content "$long" \
    --character Kirana --lang en --fps 10 >"$work/long.out" 2>&1 ||
    { echo "perf_report: the $lines-line chat failed:" >&2; cat "$work/long.out" >&2; exit 1; }
  read -r secs kb <"$work/long.time"
  rows+=("| \`swoonix script play\` of a generated ${lines}-line chat at 10 fps, whole run (peak $(awk -v k="$kb" 'BEGIN { printf "%.1f MiB", k / 1024 }'), $(awk -v s="$secs" -v n="$lines" 'BEGIN { printf "%.2f ms", s * 1000 / n }') a line) | \`/usr/bin/time swoonix script play\` | ${secs} s |")
  rm -rf "$long"
done

# --- The same while the story bot plays every episode through every branch in both languages.
rss=()
for ((i = 0; i < 3; i++)); do
  env -u DISPLAY /usr/bin/time -f '%M' -o "$work/rss" "$game" story play >"$work/story.out" 2>"$work/story.err" ||
    { echo "perf_report: the story bot failed:" >&2; cat "$work/story.out" "$work/story.err" >&2; exit 1; }
  rss+=("$(tail -n 1 "$work/rss")")
done
peak=$(printf '%s\n' "${rss[@]}" | median_of)
runs_played=$(awk 'NR > 1 && NF >= 5 { n += $3 } END { print n + 0 }' "$work/story.out")
story_what="the game after the story bot played every episode through every branch ($runs_played runs)"
rows+=("| Peak resident memory: $story_what, median of 3 | \`/usr/bin/time -f %M swoonix story play\` | $(awk -v k="$peak" 'BEGIN { printf "%.1f MiB", k / 1024 }') |")

table=$(
  echo "| What | Measured by | Median |"
  echo "|---|---|---|"
  printf '%s\n' "${rows[@]}"
)
# A row read from a program's output must stay one line of three cells, or the table breaks.
for row in "${rows[@]}"; do
  if [[ "$row" == *$'\n'* || ! "$row" =~ ^\|[^|]+\|[^|]+\|[^|]+\|$ ]]; then
    printf 'perf_report: a broken table row:\n%s\n' "$row" >&2
    exit 1
  fi
done
echo "$table"

if ((write)); then
  cpu=$(lscpu | awk -F: '/^Model name/ { sub(/^ +/, "", $2); print $2; exit }')
  cores=$(nproc)
  ram=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
  {
    echo "# Performance"
    echo
    echo "Medians measured on $(date -u +%Y-%m-%d) on $cpu, $cores cores, $ram RAM ($(uname -sr)), release build"
    echo "(g++ $(g++ -dumpfullversion 2>/dev/null || echo '?'), \`-O3\` as CMake's Release sets it); load average $load"
    echo "when it started (other work on the machine shows in the numbers). Produced by:"
    echo
    echo '```sh'
    echo "$command_line"
    echo '```'
    echo
    echo "Benchmarks are Google Benchmark programs in \`bench/\`, run with \`--benchmark_repetitions=5\`;"
    echo "the table gives the median of the five, in wall-clock time per iteration. Start-up times"
    echo "are whole runs of the real binary (process start to exit, headless, virtual clock), so the"
    echo "main menu's row is the cost of start-up plus 180 frames of splash, not three seconds."
    echo
    echo "Goals: one frame of 8 animated figures under 1 ms; loading one rig under 10 ms; peak memory of"
    echo "the whole cast measured. Opening the panel with a 10,000-entry history within one 60 Hz frame (16 ms); one"
    echo "history save costing the same at entry 10 and at entry 10,000; one frame of an open chat flat"
    echo "in its length and under 0.2 ms; \`script play\` taking the same time per line at 500 and 5,000"
    echo "lines; peak resident memory of the chat app under 64 MB."
    echo
    echo "$table"
  } >docs/performance.md
  echo "perf_report: wrote docs/performance.md" >&2
fi
