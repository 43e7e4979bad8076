#!/usr/bin/env bash
# End-to-end runs of the built game on the sample data, each in a scratch
# folder that sees the data through links (as scripts/play sets it up):
#   1. with a settings file holding only master_volume = -1 and a window
#      instead of the full screen, and an unsafe mod name: the game starts,
#      logs its start-up steps in order (the databases with the counts the
#      tests see, the checksum), loads its ten cursors, its main loop runs,
#      its first frames show the sample window over the map as the stored
#      picture has it (app/tests/fixtures/first_frame.png, the window's
#      region; TARN_RECORD_SCREENSHOT=1 stores a new one), closing its window ends it with exit code 0, the ten log
#      files are there (four of them written) and settings.txt is saved;
#   2. without a settings file and with the sample mod: the mod loads and
#      settings.txt is created;
#   3. with an empty localisation folder: the start is refused with exit
#      code 1 and the working-directory message on standard error;
#   4. with a database file missing: the start-up stops with exit code 1,
#      the file exception in the error log and its message box (on standard
#      error without a desktop);
#   5. a player's clicks with the mouse resting on each target first, as a
#      player's does (long enough for the buttons' tooltips): one click
#      each on "Single player", on a province of Aldmoor and on "Play"
#      launches the single-player game of that country;
#   6. the same with the first bookmark and a click on one of its shortcut
#      shields in place of the province.
# Usage: run_game.sh <game program> <data folder>. Needs an X display (run
# it under xvfb-run -a); the game's sound goes to SDL's dummy driver.
set -euo pipefail

game=$1
data=$2
repository=$(cd "$(dirname "$0")/../.." && pwd)

export SDL_AUDIODRIVER=dummy
# SDL and Mesa keep a few allocations of their own until exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repository/scripts/lsan.supp:fast_unwind_on_malloc=0}
# llvmpipe hangs under that unwinding once it has generated code; softpipe has none.
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-softpipe}

if [ -z "${DISPLAY:-}" ]; then
  echo "run_game: needs an X display; run it under xvfb-run -a" >&2
  exit 1
fi

scratch=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make_run_folder <name>: a folder whose entries link to the sample data.
make_run_folder() {
  local folder=$scratch/$1
  mkdir -p "$folder"
  local entry
  for entry in "$data"/*; do
    ln -s "$entry" "$folder/$(basename "$entry")"
  done
  echo "$folder"
}

# wait_for <seconds> <command...>: true once the command succeeds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  while [ "$tries" -gt 0 ]; do
    if "$@"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

main_loop_runs() { grep -q "Main loop started." "$1/logs/game.log" 2>/dev/null; }
first_frame_presented() { grep -q "First frame presented." "$1/logs/game.log" 2>/dev/null; }
game_ended() { ! kill -0 "$pid" 2>/dev/null; }
window_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# window_shows <window> <picture taken> <stored picture>: the main menu
# looks as stored: within its region (the map behind it changes from frame
# to frame, its water moving and its names fading in), at most one pixel in
# 2000 differs by more than a tenth of the colour range. With
# TARN_RECORD_SCREENSHOT=1 the region of the picture taken after two seconds
# is stored instead.
SAMPLE_WINDOW_REGION=241x331+392+200
window_shows() {
  import -window "$1" "$2" || return 1
  if [ "${TARN_RECORD_SCREENSHOT:-0}" = 1 ]; then
    sleep 2
    import -window "$1" "$2"
    convert "$2" -crop "$SAMPLE_WINDOW_REGION" +repage "$3"
    return 0
  fi
  local total region="${2%.png}_window.png"
  convert "$2" -crop "$SAMPLE_WINDOW_REGION" +repage "$region" || return 1
  differing=$(compare -metric AE -fuzz 10% "$region" "$3" null: 2>&1 || true)
  total=$(identify -format '%[fx:w*h]' "$3")
  [ "${differing%% *}" -le $((total / 2000)) ] 2>/dev/null
}

# play_and_close <folder> <arguments...>: starts the game in the folder, waits
# until its main loop runs and, when `picture` names a stored picture, until
# the window shows it (the last picture taken is first_frame.png in the
# folder), runs the function that `actions` names (with the window and the
# folder), closes the window with Alt+F4 and waits for the game to end; its
# exit code goes to `status`.
play_and_close() {
  local folder=$1
  shift
  (cd "$folder" && exec "$game" "$@") >"$folder/stdout.txt" 2>"$folder/stderr.txt" &
  pid=$!
  wait_for 180 main_loop_runs "$folder" ||
    fail "the main loop did not start in $folder: $(cat "$folder/stderr.txt")"
  local window
  window=$(xdotool search --all --pid "$pid" --name '^Tarn$' | head -n 1)
  [ -n "$window" ] || fail "no window of the game"
  # Close it as a player would: once the window has the keyboard focus and
  # the game has had a moment to take it.
  wait_for 20 window_has_focus "$window" || fail "the game's window never got the keyboard focus"
  sleep 0.5
  if [ -n "${picture:-}" ]; then
    # The first frame draws the world map, which takes a while on a
    # software renderer in a sanitizer build.
    wait_for 120 first_frame_presented "$folder" || fail "no frame was presented in $folder"
    wait_for 20 window_shows "$window" "$folder/first_frame.png" "$picture" ||
      fail "the window does not show $picture; last seen: $folder/first_frame.png ($differing pixels differ)"
  fi
  if [ -n "${actions:-}" ]; then "$actions" "$window" "$folder"; fi
  # The window is gone before the keys are released, which xdotool reports.
  # A game that has entered a world takes a while to end on a loaded
  # machine: the leak checker walks every allocation at the exit.
  xdotool key --window "$window" alt+F4 2>/dev/null || true
  wait_for 90 game_ended || fail "the game did not end when its window was closed"
  status=0
  wait "$pid" || status=$?
  pid=
}

expect_line() { # <file> <text>
  grep -qF -- "$2" "$1" || fail "$1 lacks \"$2\": $(cat "$1")"
}

# expect_in_order <file> <text...>: each text on a line after the previous one's.
expect_in_order() {
  local file=$1
  shift
  local after=0 text number
  for text in "$@"; do
    number=$(grep -nF -- "$text" "$file" | cut -d: -f1 | awk -v after="$after" '$1 > after { print; exit }')
    [ -n "$number" ] || fail "$file lacks \"$text\" after line $after: $(cat "$file")"
    after=$number
  done
}

log_files="game ai setup error system memory time message text random"

# 1. Only a negative master volume in the settings, and a mod name that would
#    leave the mod folder.
folder=$(make_run_folder silent)
printf 'master_volume = -1\ngraphics = { fullScreen = no }\n' >"$folder/settings.txt"
picture=$repository/app/tests/fixtures/first_frame.png
play_and_close "$folder" -mod ../evil
picture=
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$folder/stderr.txt")"
for name in $log_files; do
  [ -f "$folder/logs/$name.log" ] || fail "logs/$name.log is missing"
done
for name in game setup error system; do
  [ -s "$folder/logs/$name.log" ] || fail "logs/$name.log is empty"
done
for name in ai memory time message text random; do
  [ ! -s "$folder/logs/$name.log" ] || fail "logs/$name.log is not empty: $(cat "$folder/logs/$name.log")"
done
expect_line "$folder/logs/system.log" "Tarn Version "
expect_line "$folder/logs/error.log" 'Refused mod name "../evil"'
! grep -qF "Error loading cursor" "$folder/logs/error.log" || fail "a cursor did not load: $(cat "$folder/logs/error.log")"
expect_in_order "$folder/logs/setup.log" \
  "Sound disabled (mastervolume is set to a negative value in settings.txt)." \
  "TechnologyDatabase Phase #1 Initialized" "CultureDatabase Initialized" "CountryDatabase Initialized" \
  "Omens Modifiers Initialized" "Map Initialized" "Objectives Initialized" \
  "TechnologyDatabase Phase #3 Initialized" "Triggered Modifiers Initialized" \
  "Missions loaded missions\\missions.txt' #5" "Checksum is Tarn v2.2 ("
expect_in_order "$folder/logs/game.log" 'Loaded GUI Definition File: interface\dialogs.gui' \
  'Loaded GUI Definition File: interface\sample.gui' "Loading GUI <" "Main loop started."
expect_line "$folder/settings.txt" "master_volume=-1.000000"
expect_line "$folder/settings.txt" "sound_fx_volume=100.000000"
expect_line "$folder/settings.txt" 'difficulty="NORMAL"'
[ ! -e "$folder/settings.txt.tmp" ] || fail "settings.txt.tmp was left behind"

# 2. No settings file, and the sample mod.
folder=$(make_run_folder modded)
play_and_close "$folder" -mod sample
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$folder/stderr.txt")"
expect_line "$folder/logs/system.log" "Mod: sample"
expect_line "$folder/settings.txt" "master_volume=100.000000"

# 3. An empty localisation folder. The refusal is a message box, whose text
#    goes to standard error when there is no desktop; SDL's offscreen video
#    still gives the graphics check its OpenGL context.
folder=$(make_run_folder untranslated)
rm "$folder/localisation"
mkdir "$folder/localisation"
status=0
(cd "$folder" && exec env -u DISPLAY SDL_VIDEODRIVER=offscreen timeout 60 "$game") \
  >"$folder/stdout.txt" 2>"$folder/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status instead of 1: $(cat "$folder/stderr.txt")"
expect_line "$folder/stderr.txt" "The working directory doesn't seem to be correct."
[ ! -e "$folder/settings.txt" ] || fail "a refused start wrote settings.txt"

# 4. A common folder without its religions.
folder=$(make_run_folder unreligious)
rm "$folder/common"
mkdir "$folder/common"
for entry in "$data"/common/*; do
  [ "$(basename "$entry")" = religion.txt ] || ln -s "$entry" "$folder/common/$(basename "$entry")"
done
printf 'master_volume = -1\ngraphics = { fullScreen = no }\n' >"$folder/settings.txt"
status=0
(cd "$folder" && exec env -u DISPLAY SDL_VIDEODRIVER=offscreen timeout 60 "$game") \
  >"$folder/stdout.txt" 2>"$folder/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status instead of 1: $(cat "$folder/stderr.txt")"
expect_line "$folder/stderr.txt" "File exception!: File exception:"
expect_line "$folder/logs/error.log" "Could not open file: common\\religion.txt"
! grep -qF "ReligionDatabase Initialized" "$folder/logs/setup.log" || fail "the religions were reported loaded"

# 5. One click each, the mouse resting on its target first. Positions are in
#    the window, whose drawing area is the settings' 1024 by 768.
launched() { grep -qF "Launching SINGLEPLAYER-game" "$1/logs/game.log" 2>/dev/null; }
# The game sees where the mouse went in the first frame it draws after the
# move, so the rest is long enough for a slow frame of the sanitized build.
click_resting() { # <window> <x> <y>
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 3
  xdotool click 1
  sleep 2
}
start_single_player() { # <window> <folder>
  wait_for 120 first_frame_presented "$2" || fail "no frame was presented in $2"
  click_resting "$1" 512 264 # "Single player"
  click_resting "$1" 434 250 # a province of Aldmoor
  click_resting "$1" 258 510 # "Play"
  wait_for 120 launched "$2" || fail "one click each did not launch the game: $(tail -n 5 "$2/logs/game.log")"
}
folder=$(make_run_folder clicked)
printf 'master_volume = -1\ngraphics = { fullScreen = no }\n' >"$folder/settings.txt"
actions=start_single_player
play_and_close "$folder"
actions=
expect_line "$folder/logs/game.log" "Country: Aldmoor"

# 6. The first bookmark's row of shields along the foot of the map: a click
#    on the lower half of the second one (drawn at twice its size over the
#    box it is hit in) takes Eastfold, which "Play" launches.
start_by_shield() { # <window> <folder>
  wait_for 120 first_frame_presented "$2" || fail "no frame was presented in $2"
  click_resting "$1" 512 264 # "Single player"
  click_resting "$1" 100 98 # the first bookmark's title
  click_resting "$1" 468 714 # its second shield, 412 + 40 along and 688 down
  click_resting "$1" 258 510 # "Play"
  wait_for 120 launched "$2" || fail "a shield and Play did not launch the game: $(tail -n 5 "$2/logs/game.log")"
}
folder=$(make_run_folder shield)
printf 'master_volume = -1\ngraphics = { fullScreen = no }\n' >"$folder/settings.txt"
actions=start_by_shield
play_and_close "$folder"
actions=
expect_line "$folder/logs/game.log" "Country: Eastfold"

echo "run_game: all runs passed"
