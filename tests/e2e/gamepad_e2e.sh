#!/usr/bin/env bash
# A two-player match in a real window with player one on a pad and player two on the keyboard. The game's
# test pad (KELVO_TEST_PAD=1) is a virtual pad that some keys drive, since xdotool presses only keys:
# I K J L the d-pad, U button A, O button B, 9 the right trigger, F9 plugs it in or pulls it out.
# The menus are driven with the pad; pulling it out mid-match holds the match until it is plugged back.
# Usage: gamepad_e2e.sh KELVO [--docs DIR]   (run from the folder that holds base/)
e2e_name=gamepad
source "$(dirname "$0")/e2e_lib.sh"
export KELVO_TEST_PAD=1
# Xvfb has no window manager, so the window may lack the focus that SDL wants before it reads pads.
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1

# quarter NAME LEFT TOP: the 320 x 200 view of a screenshot at that corner, saved as NAME_LEFT_TOP.
quarter() {
    convert "$shots/$1.png" -crop "320x200+$2+$3" +repage "$shots/$1_$2_$3.png"
}

step "starting the game on display $DISPLAY"
start_game

step "options with the pad: windowed mode, ok"
tap k u k k k l k k k u
tap i

step "new game with the pad: two players, accept, no bots, the first level"
tap u l i u
tap i u
tap u
sleep 3
shot start

step "player one runs right on the pad, player two runs left on the keyboard"
xdotool keydown l keydown a
sleep 1.2
xdotool keyup l keyup a
sleep 0.3
shot moved
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the match"
# Player one's view is the bottom-right quarter, player two's the top-left.
for name in start moved; do quarter $name 320 200; quarter $name 0 0; done
one_moved=$(pixels_differ start_320_200 moved_320_200)
two_moved=$(pixels_differ start_0_0 moved_0_0)
(( one_moved > 5000 )) || fail "player one's view hardly changed ($one_moved pixels) while the pad ran"
(( two_moved > 5000 )) || fail "player two's view hardly changed ($two_moved pixels) while the keys ran"

step "the pad pulled out holds the match"
tap F9
sleep 0.5
shot pad_gone
xdotool keydown d
sleep 1
shot still_gone
xdotool keyup d
held_difference=$(pixels_differ pad_gone still_gone)
(( held_difference == 0 )) || fail "the held match changed ($held_difference pixels) while player two's keys were down"
gone_difference=$(pixels_differ moved pad_gone)
(( gone_difference > 1000 )) || fail "no note when the pad went ($gone_difference pixels)"

step "plugged back in, the match goes on"
tap F9
quarter pad_gone 320 200
# A loaded machine draws few frames a second, so the run is watched for a while rather than for a fixed
# time; a jump now and then takes the fighter over a step in its way.
xdotool keydown l
resumed_difference=0
for attempt in $(seq 10); do
    sleep 0.5
    shot resumed
    quarter resumed 320 200
    resumed_difference=$(pixels_differ pad_gone_320_200 resumed_320_200)
    (( resumed_difference > 5000 )) && break
    (( attempt % 3 == 0 )) && tap u
done
xdotool keyup l
(( resumed_difference > 5000 )) || fail "the match did not go on after the pad came back ($resumed_difference pixels)"

step "Escape ends the match, A leaves the table"
hold Escape
sleep 0.5
tap u
sleep 1

step "back, back, exit with the pad, B leaves the credits"
tap i u
tap i u
tap i u
sleep 0.5
shot credits
tap o
wait_game_end 5
(( game_status == 0 )) || fail "the game exited with status $game_status"

to_docs pad_gone
step "passed"
