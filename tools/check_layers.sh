#!/usr/bin/env bash
# The layering rule: engine never includes game, app or SDL; game never includes app or SDL;
# the engine's core never includes the runtimes built on it (engine/skeleton, engine/ads,
# engine/flowchart), which
# use only the core; no game subsystem includes the scene builders of game/scenes/.
set -euo pipefail
cd "$(dirname "$0")/.."
fail=0
check() {
  local dir=$1 pattern=$2 what=$3
  if hits=$(grep -rnE "$pattern" "$dir" --include='*.h' --include='*.cpp' 2>/dev/null); then
    echo "layering: $dir must not include $what:"
    echo "$hits"
    fail=1
  fi
}
check engine '#include\s*[<"](game|app)/' 'game/ or app/'
check engine '#include\s*[<"]SDL' 'SDL'
check engine/skeleton '#include\s*[<"](game|app)/' 'game/ or app/'
check engine/skeleton '#include\s*[<"]SDL' 'SDL'
for core in engine/*/; do
  [[ $core == engine/skeleton/ ]] && continue
  check "${core%/}" '#include\s*[<"]engine/skeleton/' 'engine/skeleton/ (a runtime on top of the core)'
done
check game '#include\s*[<"]app/' 'app/'
# The core is every engine folder but the runtimes.
if hits=$(grep -rnE '#include\s*[<"]engine/ads/' engine --include='*.h' --include='*.cpp' --exclude-dir=ads 2>/dev/null); then
  echo "layering: the engine core must not include engine/ads:"
  echo "$hits"
  fail=1
fi
if hits=$(grep -rnE '#include\s*[<"]engine/flowchart/' engine --include='*.h' --include='*.cpp' --exclude-dir=flowchart 2>/dev/null); then
  echo "layering: the engine core must not include engine/flowchart:"
  echo "$hits"
  fail=1
fi
check game '#include\s*[<"]SDL' 'SDL'
# Scene builders live in game/scenes/, the top of game/: no subsystem folder includes them. The
# story's own scene builders still sit in game/story/ and are moved next.
for sub in game/*/; do
  case $sub in game/scenes/ | game/story/) continue ;; esac
  check "${sub%/}" '#include\s*[<"]game/scenes/' 'game/scenes/ (the scene builders sit above every subsystem)'
done
if ((fail)); then exit 1; fi
echo "layering: ok"
