#pragma once

// What goes on behind whatever screen shows: between two network matches the lobby's connections are heard
// while the players look at the final table, watch the match again or the host chooses the next level, so
// that nobody is let go meanwhile. Run at every present and while the final table waits.
struct BackgroundWork {
    void (*run)(void* context) = nullptr;
    void* context = nullptr;
};

void runBackgroundWork();

// Sets the work for as long as it lives, and puts back what was there before.
class BackgroundScope {
public:
    explicit BackgroundScope(BackgroundWork work);
    ~BackgroundScope();
    BackgroundScope(const BackgroundScope&) = delete;
    BackgroundScope& operator=(const BackgroundScope&) = delete;

private:
    BackgroundWork before;
};
