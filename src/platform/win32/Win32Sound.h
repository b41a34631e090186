// WAV playback over WINMM, loaded when first needed.
#pragma once

#include <string>

#include "connection/Sound.h"

class Win32Sound final : public ISound {
public:
    void PlaySync(const std::string& path) override;
    void Play(const std::string& path, std::uint32_t id) override;
};
