#pragma once

class Image;

// The menu over a paused match: "resume", "keys" (each player's key card until the next press) and "end
// match", which asks again ("end the match? space: yes, escape: no"). It takes the menus' keys: Up and
// Down choose, Space acts, Escape leaves as "resume" does, or answers no when asked.
class PauseMenu {
public:
    enum Entry { resumeEntry, keysEntry, endEntry, entryCount };
    enum class Outcome { stays, resumes, endsMatch };

    // Opens on "resume" with nothing asked.
    void open();
    Outcome handleKey(int code);
    // Over a 320 x 200 view, beneath the "paused" it keeps from the held frame.
    void draw(Image& view) const;

    bool showsKeys() const { return showingKeys; }
    bool asksToEnd() const { return askingEnd; }

    int selection = resumeEntry;

private:
    bool askingEnd = false;
    bool showingKeys = false;
};
