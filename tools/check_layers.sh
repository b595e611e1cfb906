#!/usr/bin/env bash
# The layering rule: engine never includes game, app or SDL; game never includes app or SDL;
# within game, scene builders on top and shared pieces at the bottom (below);
# the engine's core never includes the runtimes built on it (engine/skeleton, engine/ads,
# engine/flowchart, engine/match3, engine/bundles), which
# use only the core.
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
if hits=$(grep -rnE '#include\s*[<"]engine/match3/' engine --include='*.h' --include='*.cpp' --exclude-dir=match3 2>/dev/null); then
  echo "layering: the engine core must not include engine/match3:"
  echo "$hits"
  fail=1
fi
if hits=$(grep -rnE '#include\s*[<"]engine/bundles/' engine --include='*.h' --include='*.cpp' --exclude-dir=bundles 2>/dev/null); then
  echo "layering: the engine core must not include engine/bundles:"
  echo "$hits"
  fail=1
fi
check game '#include\s*[<"]SDL' 'SDL'
# Inside game/: the scene builders sit on top (game/scenes), the subsystems in the middle, the
# pieces every subsystem shares at the bottom (game/shared). So no subsystem includes a scene
# builder, game/shared includes no other game folder, and the service pieces below economy
# (game/infra) do not reach back into it.
for sub in game/*/; do
  sub=${sub%/}
  [[ $sub == game/scenes ]] && continue
  check "$sub" '#include\s*[<"]game/scenes/' 'game/scenes/ (scene builders sit on top of every subsystem)'
done
check game/shared '#include\s*[<"]game/(album|chat|economy|infra|matching|room|scenes|story)/' 'another game folder (it is the bottom layer)'
check game/infra '#include\s*[<"]game/economy/' 'game/economy/ (infra sits below the economy)'
check game/economy '#include\s*[<"]game/room/' 'game/room/ (the room is built on the economy)'
if ((fail)); then exit 1; fi
echo "layering: ok"
