# Sourced by the window-manager end-to-end scripts after e2e_lib.sh, with e2e_screen set: the game in a
# window under openbox. The window and its frame lie inside the screen from the start (the window is fitted
# again once openbox has told its decorations); a match shows in the same window and the menus come back in
# it at the scale they had, as they do from full screen, where the frame has the size its scaling gives it; a
# scaling chosen in the options fits the window again.
screen_width=${e2e_screen%%x*}
screen_height=${e2e_screen#*x}
screen_height=${screen_height%%x*}

openbox --sm-disable >/dev/null 2>&1 &
game_pids+=("$!")
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# window_geometry: the client area as "X Y WIDTH HEIGHT", then openbox's frame as "LEFT RIGHT TOP BOTTOM".
window_geometry() {
    local x y width height
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    width=$(xwininfo -id "$window" | awk '/^ *Width:/ { print $2 }')
    height=$(xwininfo -id "$window" | awk '/^ *Height:/ { print $2 }')
    echo "$x $y $width $height $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
}

# inside_screen WHEN: the window with its frame lies on the screen; sets geometry.
inside_screen() {
    geometry=$(window_geometry)
    read -r x y width height left right top bottom <<<"$geometry"
    [[ -n $bottom ]] || fail "$1: openbox gave the window no frame ($geometry)"
    (( x - left >= 0 && y - top >= 0 && x + width + right <= screen_width && y + height + bottom <= screen_height )) ||
        fail "$1: the window with its frame leaves the ${screen_width} x ${screen_height} screen ($geometry)"
    # The frame's shape, 8 by 5, to a pixel.
    (( ${width} * 5 - ${height} * 8 < 8 && ${height} * 8 - ${width} * 5 < 8 )) ||
        fail "$1: the window is $width x $height, not the frame's shape"
    step "$1: window $width x $height at $x, $y, frame $left $right $top $bottom"
}

step "the first window under openbox"
start_game --windowed
inside_screen "the menus"
menus=$geometry
read -r _ _ menu_width _ _ <<<"$menus"
(( menu_width >= ${e2e_least_width:?} )) || fail "the menus' window is $menu_width wide, not at least $e2e_least_width"
import -window "$window" "$shots/menus.png"

step "a windowed match and back"
tap space Up space Up space space
sleep 2
inside_screen "the match"
[[ $geometry == "$menus" ]] || fail "the match's window ($geometry) is not the menus' ($menus)"
import -window "$window" "$shots/match.png"
hold Escape
sleep 0.5
hold space
sleep 1
inside_screen "the menus after the match"
[[ $geometry == "$menus" ]] || fail "the menus came back at $geometry, not at $menus"
import -window "$window" "$shots/menus_after.png"

step "full screen and back to the same window"
tap F11
sleep 1
import -window root "$shots/fullscreen.png"
shown=$(convert "$shots/fullscreen.png" -fuzz 3% -trim -format '%w' info:)  # the menus' lowest rows are dark
[[ $shown == "${e2e_fullscreen_frame:?}" ]] || fail "full screen shows the frame $shown wide, not $e2e_fullscreen_frame"
tap F11
sleep 1
inside_screen "the window again"
[[ $geometry == "$menus" ]] || fail "the window came back at $geometry, not at $menus"

step "the other scaling in the options fits the window again"
tap Up space Up space Down space  # back through the new game menu to the main menu, then the options
tap Down Down Down Down "${e2e_other_scaling:?}"
sleep 0.5
inside_screen "the other scaling"
[[ $geometry != "$menus" ]] || fail "the window kept its size ($geometry) under the other scaling"
import -window "$window" "$shots/other_scaling.png"
kill "$game_pid"
wait_game_end 3
step "passed"
