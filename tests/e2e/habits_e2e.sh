#!/usr/bin/env bash
# Two players on one keyboard: player one takes the set without the keypad (fire on Right Ctrl), player two
# fire on Left Ctrl after Right Ctrl is refused as player one's; in the match each Ctrl fires for its own
# player only; P opens the pause menu, F1 shows the key cards over it, "end match" asks again and Escape
# answers no, Space yes.
# Usage: habits_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
# Screenshots go to e2e/habits/ beside base/; with --docs the pause menu is also copied into DIR.
e2e_name=habits
source "$(dirname "$0")/e2e_lib.sh"

settings=$XDG_CONFIG_HOME/kelvo/settings.ini
# By keycode: xdotool sends a keysym such as Control_R or Shift_R with the left one held around it, as a
# modifier it thinks the keysym needs.
left_ctrl=37
right_ctrl=105
right_shift=62

# ammo NAME LEFT TOP: the ammunition count of the view at that corner of a screenshot, as NAME_ammo_LEFT.
ammo() {
    convert "$shots/$1.png" -crop "50x24+$(( $2 + 3 ))+$(( $3 + 172 ))" +repage "$shots/$1_ammo_$2.png"
}
ammo_changed() {  # A B LEFT: whether that view's count differs between two screenshots
    local difference
    difference=$(compare -metric AE "$shots/$1_ammo_$3.png" "$shots/$2_ammo_$3.png" null: 2>&1 || true)
    (( ${difference%%.*} > 0 ))
}

step "starting the game on display $DISPLAY"
start_game
tap Down space Down Down Down Right Down Down Down space

step "new game: two players; player one without a keypad, player two's fire on Left Ctrl"
tap Up space Right
# Player one: the skin as it is, then "no keypad", three up from jump, and Escape leaves.
tap Down space space Up Up Up space
shot keys_one
tap Escape
# Player two: the skin, then fire (three down from jump): Right Ctrl is refused, Left Ctrl taken.
tap Down space space Down Down Down space
shot asked
tap $right_ctrl
shot refused
# The refusal's note stands at the foot of the screen, in place of the one saying what Escape keeps.
for name in asked refused; do convert "$shots/$name.png" -crop 600x24+40+374 +repage "$shots/${name}_note.png"; done
(( $(pixels_differ asked_note refused_note) > 100 )) || fail "no note when Right Ctrl was refused"
tap $left_ctrl Escape
grep -qx 'player one fire = right ctrl' "$settings" || fail "player one's fire is not Right Ctrl: $(cat "$settings")"
grep -qx 'player one jump = up' "$settings" || fail "player one's jump is not Up: $(cat "$settings")"
grep -qx 'player two fire = left ctrl' "$settings" || fail "player two's fire is not Left Ctrl: $(cat "$settings")"

step "a match: each Ctrl fires for its own player"
tap Down Down space Up space space
sleep 3
# Both draw the gun, player one with Right Shift, player two with E, each held for a few frames.
hold $right_shift
hold e
sleep 0.5
shot armed
xdotool keydown $left_ctrl
sleep 1
xdotool keyup $left_ctrl
sleep 0.3
shot left_ctrl
sleep 1.3
shot idle
xdotool keydown $right_ctrl
sleep 1
xdotool keyup $right_ctrl
sleep 0.3
shot right_ctrl
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the match"
# Player one's view is the bottom-right quarter, player two's the top-left.
for name in armed left_ctrl idle right_ctrl; do ammo $name 320 200; ammo $name 0 0; done
ammo_changed armed left_ctrl 0 || fail "Left Ctrl did not fire for player two"
ammo_changed armed left_ctrl 320 && fail "Left Ctrl fired for player one too"
ammo_changed left_ctrl idle 0 && fail "player two fired on after Left Ctrl was let go"
ammo_changed left_ctrl right_ctrl 320 || fail "Right Ctrl did not fire for player one"
ammo_changed left_ctrl right_ctrl 0 && fail "Right Ctrl fired for player two too"

step "the pause menu: held, the key cards, end match asked again"
tap p
sleep 0.5
shot pause_menu
sleep 1
shot pause_still
(( $(pixels_differ pause_menu pause_still) < 100 )) || fail "the paused match still moves"
(( $(pixels_differ right_ctrl pause_menu) > 1000 )) || fail "no menu over the paused match"
xdotool keydown F1
sleep 0.5
shot pause_keys
xdotool keyup F1
sleep 0.5
(( $(pixels_differ pause_menu pause_keys) > 1000 )) || fail "F1 shows no key card while paused"
tap Up space
shot pause_question
(( $(pixels_differ pause_menu pause_question) > 300 )) || fail "end match does not ask again"
tap Escape
kill -0 "$game_pid" 2>/dev/null || fail "Escape in the question ended the game"
shot pause_no
(( $(pixels_differ pause_question pause_no) > 300 )) || fail "Escape did not answer no"
tap space space
sleep 0.5
shot final_table
(( $(pixels_differ pause_no final_table) > 1000 )) || fail "Space did not end the match"
hold space
sleep 1

step "back, back, exit"
leave_through_credits

to_docs pause_menu
step "passed"
