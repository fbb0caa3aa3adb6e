#!/usr/bin/env bash
# The game in a window under openbox on a 1366 x 768 screen (see window_manager.sh): fill by default, since
# the largest whole scale leaves three quarters of the screen unused, so the window is the largest of the
# frame's shape that fits with its frame; whole gives 640 x 400.
# Usage: window_manager_1366_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=window_manager_1366
e2e_screen=1366x768x24
source "$(dirname "$0")/e2e_lib.sh"
e2e_fullscreen_frame=1228
e2e_least_width=1100
e2e_other_scaling=Left
source "$(dirname "$0")/window_manager.sh"
