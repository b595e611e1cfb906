/*
 * Turns the program's arguments into an AppOptions with one of four modes, and holds the help
 * text. ParseCommandLine works in two passes: a loop stores the values and notes which kinds of
 * option were seen, then the checks after it pick the mode and refuse combinations that make no
 * sense together. Nothing is opened or started here, so a mistake in the arguments is known before
 * the program has any effect.
 */
#include "app/CommandLine.h"

#include <cmath>

#include "engine/core/Parse.h"

// The defaults and ranges named in this text are not taken from the code: the seed, frame rate and
// screenshot scale repeat the initial values in AppOptions and the checks in ParseCommandLine, so
// a change there needs one here too.
std::string UsageText() {
  return R"(Usage:
  swoonix [--content DIR] [--save FILE] [--time-host URL]
      Plays in a window (needs a display). Mouse = finger, Escape = back.
  swoonix --headless [--content DIR] [--save FILE] [--time-host URL] [--seed N] [--fps N]
          [--shot-scale F] [--quiet] --script FILE|-
      Runs the scenes on a virtual clock, driven by a script (- reads standard input).
  swoonix prefs [--save FILE]
      Prints the saved preferences as JSON, keys sorted.
  swoonix time-server [--port N] [--offset SECONDS] [--mode MODE] ...
      A local time service for development (swoonix time-server --help).
  swoonix script check PATH...
      Lints chat scripts: prints file:line: message for every problem, exits 1 if any.
  swoonix script steps FILE
      Prints a script's steps as JSON, with the command word and fields as the player reads them.
  swoonix script play [--content DIR] [--save FILE] [--lang id|en] [--verbose] ...
      A bot plays every chat through in the chat app, headless; exits 1 if one gets stuck.
  swoonix story check PATH...
      Checks story scenes (episode, layout, lines): prints file:line: message, exits 1 if any.
  swoonix story steps FILE
      Prints an episode's commands as JSON, each with its block and line.
  swoonix story play [--content DIR] [--episode NAME] [--lang id|en] [--fps N] [--verbose]
      A bot plays every episode through every branch; prints the coverage, exits 1 if one gets stuck.
  swoonix rig check [--content DIR] PATH...
      Checks skeleton rigs: prints file:line:column: message for every problem, exits 1 on errors.
  swoonix rig show FILE [--skin NAME[,NAME...]] [--anim NAME] [--time T] [--size WxH] --out FILE.png
      Renders one pose of a rig offscreen (skins composed in order, the later wins).
  swoonix content diff OLD NEW [--json]
      What an edit of the content does to saves: every stored place it moves or breaks, exits 1 if any breaks.
  swoonix rig sheet FILE [--skin NAME[,NAME...]] [--anim PREFIX] [--cell WxH] [--columns N] --out FILE.png
      Draws every animation of a rig at its start, middle and end in one contact sheet.
  swoonix room check PATH...
      Checks the room of content folders (characters, costume items, texts, deck cards):
      prints file:line: message for every problem, exits 1 if any.
  swoonix match3 check PATH...
      Checks match-3 levels: prints file:line:column: message for every problem, exits 1 if any.
  swoonix match3 play FILE [--seed N] [--shot FILE.png]
      A player takes the hints through a level headless and prints every move, the end and the stars.
  swoonix bundle pack DIR --name NAME --version N [--child PATH]... [--scene PATH]... --out FILE
      Packs a downloadable bundle; `bundle check FILE...` verifies one, `bundle serve FILE...` serves on loopback.
  swoonix --help
      Shows this text.

Options:
  --content DIR    content root (default: the repository's content/ folder)
  --save FILE      preferences file (default: $XDG_DATA_HOME/swoonix/prefs.db, else
                   ~/.local/share/swoonix/prefs.db; headless without --save keeps them in memory)
  --time-host URL  the time service's host, "gettime.php" is asked there (default: the content's
                   Config/GameConfig.json); headless runs reach the network only with this option
  --seed N         random seed (default 1)
  --fps N          virtual frames per second when headless (default 60)
  --shot-scale F   screenshot size as a fraction of 1080 x 1920, 0 < F <= 1 (default 1)
  --quiet          headless: log only warnings and errors

Script commands, one per line ('#' starts a comment, blank lines are ignored; a TEXT may be
"quoted", otherwise it is the rest of the words before the trailing numbers):
  scene NAME                  load a scene, then run one frame
  wait SECONDS                run frames for SECONDS
  until TEXT [MAX_SECONDS]    run until a visible text contains TEXT (fails after MAX, default 30)
  tap TEXT                    press and release on the one visible interactable widget whose
                              label text or object name is TEXT
  tap-at X Y                  press and release at a screen point (canvas units, y down)
  drag TEXT DX DY [SECONDS]   press on the widget, move by DX DY over SECONDS (0.3), release
  key back                    press and release the back key
  pref int|float|string KEY VALUE   set a preference
  show                        print every text a player can read (not under an opaque panel),
                              top to bottom, as "screen: TEXT"
  note TEXT                   print a blank line and "== TEXT" (a caption between screens)
  expect TEXT                 fail unless a visible text contains TEXT
  expect-not TEXT             fail if a visible text contains TEXT
  screenshot FILE.png         render the current frame offscreen to a PNG
  quit                        quit (the preferences save) and stop
Exit status: 0 after the last line, 1 at the first failing line, 2 for a usage error.
)";
}

// The outcome is returned by value. After an error the options hold whatever was parsed up to that
// point, so ok() has to be asked before they are used.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  // An alias into `result`, so values stored through it are already in place at each return.
  AppOptions& o = result.options;
  bool headless = false, prefs = false, help = false;
  // These remember that an option was given, which its value cannot show: `--seed 1` leaves the
  // same seed as no option at all, yet still needs --headless.
  bool contentGiven = false, headlessOnly = false, timeHostGiven = false;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  size_t i = 0;
  // `prefs` counts only as the very first word. Anywhere else it falls through to the unknown
  // option error, unless it is the value of an option.
  if (!args.empty() && args[0] == "prefs") {
    prefs = true;
    i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on to the value, so the loop does not see that word as an option again. It returns
    // false at the end of the arguments and leaves `out` alone. The word is taken whatever it
    // looks like, which is how `--script -` gets its dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad option beside it is still reported as an error
      // instead of being covered by the help text.
      help = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--quiet") {
      headlessOnly = true;
      o.quiet = true;
    } else if (a == "--content") {
      // An empty path means "not given" in AppOptions, so an empty argument is refused here;
      // otherwise it would quietly select the default folder. The same holds for --time-host and
      // --script.
      if (!value(v) || v.empty()) return fail("--content needs a folder");
      o.content = v;
      contentGiven = true;
    } else if (a == "--save") {
      if (!value(v) || v.empty()) return fail("--save needs a file");
      o.save = v;
    } else if (a == "--time-host") {
      if (!value(v) || v.empty()) return fail("--time-host needs a URL");
      o.timeHost = v;
      timeHostGiven = true;
    } else if (a == "--seed") {
      if (!value(v) || !Engine::ParseWhole(v, o.seed)) return fail("--seed needs a whole number");
      headlessOnly = true;
    } else if (a == "--fps") {
      // The headless runner divides a second by this number to get its frame length, so 0 must not
      // get through. The range gives frames from 1,000,000 microseconds at 1 down to 1,000 at
      // 1000.
      if (!value(v) || !Engine::ParseWhole(v, o.fps) || o.fps < 1 || o.fps > 1000)
        return fail("--fps needs a whole number from 1 to 1000");
      headlessOnly = true;
    } else if (a == "--shot-scale") {
      // The range is tested as "not inside" instead of "outside" because comparisons with NaN are
      // false: written this way NaN is refused, while `<= 0 || > 1` would let it pass.
      if (!value(v) || !Engine::ParseWhole(v, o.shotScale) || !(o.shotScale > 0 && o.shotScale <= 1))
        return fail("--shot-scale needs a number above 0 and at most 1");
      headlessOnly = true;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file or -");
      o.script = v;
      headlessOnly = true;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }

  // The order of these checks sets the precedence: help wins over the rest, then prefs, then
  // headless. What is left is the window.
  if (help) {
    o.mode = AppOptions::Mode::Help;
    return result;
  }
  if (prefs) {
    // Options that prefs would have no use for are refused, not ignored. --quiet, --seed, --fps,
    // --shot-scale and --script all arrive here through `headlessOnly`.
    if (headless || headlessOnly || contentGiven || timeHostGiven) return fail("prefs takes only --save");
    o.mode = AppOptions::Mode::Prefs;
    return result;
  }
  if (headless) {
    if (o.script.empty()) return fail("--headless needs --script FILE (or - for standard input)");
    o.mode = AppOptions::Mode::Headless;
    return result;
  }
  // Without this a forgotten --headless would open a window and silently drop the script.
  if (headlessOnly) return fail("--seed, --fps, --shot-scale, --quiet and --script need --headless");
  o.mode = AppOptions::Mode::Window;
  return result;
}
