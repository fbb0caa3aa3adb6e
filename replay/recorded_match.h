#pragma once

// One match from the chosen settings, as the menus start it, recorded into the replay folder: set-up,
// the frames from the keys, the final table until Space, teardown; the display ends at 640 x 400.
// A level, skin or list entry that fails during set-up is reported and the match is not played.
void playRecordedMatch();

class ReplayRecorder;
struct MatchStart;

// The match was recorded to its end and its replay is there to watch.
bool recordedWhole(const ReplayRecorder& recorder);

// Opens the recording of a match just set up in the replay folder, making room by the oldest; a folder
// that cannot be made leaves the match unrecorded, with a message.
void startRecording(ReplayRecorder& recorder, const MatchStart& start);
