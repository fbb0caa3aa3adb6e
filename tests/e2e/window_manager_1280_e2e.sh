#!/usr/bin/env bash
# The game in a window under openbox on a 1280 x 800 screen (see window_manager.sh): whole scaling by default,
# so the menus' window is 640 x 400, its frame on the screen; fill gives the largest window that fits.
# Usage: window_manager_1280_e2e.sh KELVO   (run from the folder that holds base/)
e2e_name=window_manager_1280
e2e_screen=1280x800x24
source "$(dirname "$0")/e2e_lib.sh"
e2e_fullscreen_frame=1280
e2e_least_width=640
e2e_other_scaling=Right
source "$(dirname "$0")/window_manager.sh"
