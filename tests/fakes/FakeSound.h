// Sound that "plays" at once. A test that needs the time a sound takes sets
// onPlay (for example to advance a FakeClock): PlaySync blocks the caller.
// Play runs onPlay as the sound begins and returns; the sound has finished
// when a test hands its id back to the window (see playing).
#pragma once

#include <cstdint>
#include <deque>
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

    // Play: "PlaySound <path>" in the journal as PlaySync writes it; the ids
    // of the sounds started and not yet finished, in order.
    std::deque<std::uint32_t> playing;
    void Play(const std::string& path, std::uint32_t id) override {
        m_journal.Add("PlaySound " + path);
        played.push_back(path);
        playing.push_back(id);
        if (onPlay) onPlay(path);
    }

private:
    Journal& m_journal;
};
