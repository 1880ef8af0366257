/*
 * Forwards Play and Stop to the audio source found at creation; without one, onCreate warns and
 * both calls do nothing.
 */
#include "PlayMusic.h"

#include "engine/core/Log.h"

namespace kinesis::burger {

void PlayMusic::onCreate() {
    audioSource = getComponent<engine::AudioSource>();
    if (!audioSource) engine::log::warning("PlayMusic on '" + gameObject().name() + "' has no audio source");
}

void PlayMusic::Play() {
    if (engine::AudioSource* s = audioSource.get()) s->play();
}

void PlayMusic::Stop() {
    if (engine::AudioSource* s = audioSource.get()) s->stop();
}

}  // namespace kinesis::burger
