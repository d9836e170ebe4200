#pragma once
// The menu's music. It survives scene loads so it can fade out (scaled time: a paused game holds the
// fade) once another scene is active, and then removes itself. Reloading its own scene keeps the one
// already playing: the newcomer removes itself, so the music neither doubles nor restarts.
//
// To use: put it beside the menu's music AudioSource, with currentScene the menu's build index.

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace tb::game {

class MenuMusic : public Component {
    TB_COMPONENT(MenuMusic)
public:
    int currentScene = 1;
    Ref<AudioSource> audio;
    float volume = 0.15f;
    float _fadeSpeed = 4.0f;

    void Start() override;
    void Update() override;
};

}  // namespace tb::game
