#pragma once

// One match from the chosen settings, as the menus start it, recorded into the replay folder: set-up,
// the frames from the keys, the final table until Space, teardown; the display ends at 640 x 400.
// A level, skin or list entry that fails during set-up is reported and the match is not played.
void playRecordedMatch();
