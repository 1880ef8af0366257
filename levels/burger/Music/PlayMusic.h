#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// Holds the level's music.
class PlayMusic : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;  // fetched from the same object

    void onCreate() override;
    void Play();
    void Stop();
};

}  // namespace kinesis::burger
