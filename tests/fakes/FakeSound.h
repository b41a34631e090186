// Sound that "plays" at once. A test that needs the time a sound takes sets
// onPlay (for example to advance a FakeClock): playback blocks the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "connection/Sound.h"
#include "fakes/Journal.h"

class FakeSound final : public ISound {
public:
    explicit FakeSound(Journal& journal) : m_journal(journal) {}

    std::vector<std::string> played;  // every path passed, the empty one too
    std::function<void(const std::string&)> onPlay;

    void PlaySync(const std::string& path) override {
        m_journal.Add("PlaySound " + path);
        played.push_back(path);
        if (onPlay) onPlay(path);
    }

private:
    Journal& m_journal;
};
