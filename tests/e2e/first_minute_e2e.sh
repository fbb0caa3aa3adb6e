#!/usr/bin/env bash
# A newcomer's first minute in a real window: an option and player two's keys are set, the game quits and
# starts again with them kept; a match is paused and its key card shown; the final table has its heading;
# with --defaults a changed option leaves the settings file as it was.
# Usage: first_minute_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
# Screenshots go to e2e/first_minute/ beside base/; with --docs the key legend and key card are also
# copied into DIR.
e2e_name=first_minute
source "$(dirname "$0")/e2e_lib.sh"

settings=$XDG_CONFIG_HOME/kelvo/settings.ini

# The bright pixels (the menu and match text) of a part of a screenshot, as a black and white picture.
text_mask() {  # NAME GEOMETRY
    convert "$shots/$1.png" -crop "$2" +repage -colorspace gray -threshold 60% "$shots/$1_mask.png"
}
masks_differ() {  # A B
    local difference
    difference=$(compare -metric AE "$shots/$1_mask.png" "$shots/$2_mask.png" null: 2>&1 || true)
    echo "${difference%%.*}"
}
bright_share() {  # NAME GEOMETRY: the share of bright pixels in that part
    convert "$shots/$1.png" -crop "$2" +repage -colorspace gray -threshold 60% -format '%[fx:mean]' info:
}

step "first start: no settings file yet"
start_game
[[ ! -e $settings ]] || fail "a settings file exists before anything was changed"

step "options: window mode, then blood off"
tap Down space Down Down Down Right Down Down Down
shot options_before
tap Up Up Up Up Up Left Down Down Down Down Down
shot options_set
tap space

step "new game: player two's skin and keys"
tap Up space
shot legend_before
tap Down Down space Left space
shot key_config
# Up from jump to "all keys", the six keys, and Escape leaves the key configuration.
tap Up Up Up Up space t f h g y r Escape
shot legend_set

step "back, exit, Escape"
tap Down space Down Down space
hold Escape
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"
[[ -f $settings ]] || fail "no settings file at $settings"
grep -qx 'blood = off' "$settings" || fail "blood is not kept off: $(cat "$settings")"
grep -qx 'display = window' "$settings" || fail "the window mode is not kept: $(cat "$settings")"
grep -qx 'player two jump = t' "$settings" || fail "player two's jump key is not kept: $(cat "$settings")"
grep -qx 'player two previous weapon = r' "$settings" || fail "player two's keys are not kept"

step "second start: the option and the keys are back"
start_game
tap Down space Up
shot options_kept
tap space Up space
shot legend_kept
# The options' text as set, not as it was before; player two's legend likewise.
for name in options_before options_set options_kept; do text_mask "$name" 320x180+200+70; done
for name in legend_before legend_set legend_kept; do text_mask "$name" 190x140+10+180; done
kept=$(masks_differ options_kept options_set)
before=$(masks_differ options_kept options_before)
(( kept * 4 < before )) || fail "the options do not look as set (kept $kept, before $before pixels differ)"
kept=$(masks_differ legend_kept legend_set)
before=$(masks_differ legend_kept legend_before)
(( kept * 4 < before )) || fail "player two's keys do not look as set (kept $kept, before $before differ)"

step "a match: the key card, a pause, Escape and the final table"
tap Up space Up space space
sleep 3
xdotool keydown F1
sleep 0.6
shot key_card
xdotool keyup F1
sleep 0.3
tap p
sleep 0.5
shot paused_a
sleep 1
shot paused_b
held=$(pixels_differ paused_a paused_b)
(( held < 100 )) || fail "the paused match still moves ($held pixels differ)"
difference=$(pixels_differ paused_a key_card)
(( difference > 1000 )) || fail "the key card looks like the paused frame ($difference pixels differ)"
tap p
sleep 0.5
hold Escape
sleep 0.5
shot final_table
# The view is shown twice as large here: the heading's row and the "press space" row hold text.
for band in 300x34+20+330 300x34+20+366; do
    share=$(bright_share final_table "$band")
    awk -v s="$share" 'BEGIN { exit !(s > 0.05) }' || fail "no text in the final table's band $band ($share)"
done
hold space
sleep 1

step "back, back, exit"
tap Up space Up space Down Down space
hold Escape
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"

step "--defaults: a changed option is not saved"
kept_settings=$(sha256sum < "$settings")
start_game --defaults
tap Down space Left Up space
tap Down space
hold Escape
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"
[[ $(sha256sum < "$settings") == "$kept_settings" ]] || fail "--defaults changed the settings file"
[[ $(ls -A "$(dirname "$settings")") == settings.ini ]] || fail "--defaults left files beside the settings"

cp "$shots/legend_kept.png" "$shots/key_legend.png"
to_docs key_legend key_card
step "passed"
