#pragma once
// The level's sounds: one named SoundSource for every kind of event, played at a world position
// from small pools of audio players so that many can overlap without making objects during play.

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace tb::game {

class SharkControl;

// A set of clip variations with volume, pitch and 3D settings.
struct SoundSource {
    std::vector<std::shared_ptr<AudioClip>> clips;
    float _volume = 1;
    Vector2 _pitch{0.98f, 1.02f};  // each player made for this record draws its pitch once
    bool _3DAudio = false;
    Vector2 _3DRange{0, 30};
    int32_t _spread = 360;
    bool _enablePooling = false;
    int32_t _poolCount = 5;
    int32_t currentPooling = 0;
    std::vector<Ref<AudioSource>> _poolingSource;
    int32_t random = 0;             // the clip Random() chose last
    const char* caption = nullptr;  // what a player who cannot hear it reads on the HUD

    // Play forms: a clip index below 0 picks a random clip.
    void Play() { PlayAt({}, 0, nullptr, 1, -1); }
    void Play(float _delay) { PlayAt({}, _delay, nullptr, 1, -1); }
    void Play(float _delay, Vector3 _position) { PlayAt(_position, _delay, nullptr, 1, -1); }
    void Play(float _delay, Vector3 _position, int _count) { PlayAt(_position, _delay, nullptr, 1, _count); }
    void Play(float _delay, Vector3 _position, int _count, float _volumeMultiplier) {
        PlayAt(_position, _delay, nullptr, _volumeMultiplier, _count);
    }
    void Play(Vector3 _position) { PlayAt(_position, 0, nullptr, 1, -1); }
    void Play(Vector3 _position, float _volumeMultiplier) {
        PlayAt(_position, 0, nullptr, _volumeMultiplier, -1);
    }
    void Play(Transform* _parent);
    void Play(Vector3 _position, int _count) { PlayAt(_position, 0, nullptr, 1, _count); }

    void InitilizePooling(Transform* owner);
    // A clip index that differs from the last one whenever there are two clips or more.
    int Random();

    // How many plays this record has started (tests and the run report read it).
    int playCount = 0;

private:
    void PlayAt(Vector3 position, float delay, Transform* parent, float volumeMultiplier, int clipIndex);
    AudioSource* MakeSource(Transform* owner) const;
};

class SoundManager : public Component {
    TB_COMPONENT(SoundManager)
public:
    static Ref<SoundManager> _instance;

    Ref<SharkControl> _shark;
    SoundSource _waterIn, _waterOut;
    SoundSource _attack, _bite;
    SoundSource _jump, _woosh;
    SoundSource _scaredMale, _painMale, _scaredFemale, _painFemale;
    SoundSource _scaredCrowd;
    SoundSource _sharkLand;
    SoundSource _warning;  // heard the same wherever the camera is; its caption names the danger
    Ref<AudioSource> _waterIdleSound, _waterMoveSound;
    Ref<AudioSource> _completedMusic, _failMusic, _reviveMusic;
    Ref<AudioSource> _rewardCount;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::vector<SoundSource*> PooledSources();
};

}  // namespace tb::game
