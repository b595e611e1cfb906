#!/bin/sh
# Writes a copy of the sample content whose Kirana has one long English episode, for measuring
# `script play` on long chats (the same story as bench/ScriptPlayBench.cpp): her lines and his in
# turn, a pause for a tap after every tenth line.
#   tools/long_chat.sh LINES DIR
#   build/release/app/swoonix script play --content DIR --character Kirana --lang en --fps 10
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 LINES DIR" >&2
  exit 2
fi
lines=$1
dir=$2
case "$lines" in '' | *[!0-9]*) echo "$0: LINES must be a number" >&2; exit 2 ;; esac
if [ "$lines" -gt 1000000 ]; then
  echo "$0: at most 1000000 lines" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -e "$dir" ] && [ ! -f "$dir/Room/SwoonixChat/Kirana/en/Episode 1.txt" ]; then
  echo "$0: $dir exists and is not a long chat made by this tool; not touching it" >&2
  exit 1
fi
rm -rf "$dir"
cp -r "$root/content" "$dir"
episodes="$dir/Room/SwoonixChat/Kirana/en"
rm -f "$episodes"/*
awk -v n="$lines" 'BEGIN {
  for (i = 0; i < n; i++) {
    if (i % 2 == 0) printf "spawnChat(LeftChat;\"Message number %d of the evening\")\n", i;
    else printf "spawnChat(RightChat;\"You\";\"A reply to %d\")\n", i;
    if (i % 10 == 9) print "waitForClick()";
  }
}' > "$episodes/Episode 1.txt"
echo "$dir: Kirana's English episode has $lines lines"
