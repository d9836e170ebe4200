/*
 * Plays sound events through AudioSource objects and keeps the shark's two water loops in step
 * with its movement. SoundManager::Start builds the players of each record that has pooling on; a
 * Play call goes through PlayAt, which takes the next player in turn or makes a temporary one,
 * picks a clip and posts the caption. New players are parented to the manager in _instance when
 * there is one. Update adjusts the loops but does not start them.
 */
#include "game/level/sound_manager.h"

#include "game/level/captions.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "game/shark/shark_control.h"

namespace tb::game {

Ref<SoundManager> SoundManager::_instance;

// ---- SoundSource

AudioSource* SoundSource::MakeSource(Transform* owner) const {
    const char* name = !clips.empty() && clips[0] ? clips[0]->name().c_str() : "Sound";
    GameObject* go = GameObject::Create(name);
    if (owner) go->transform()->SetParent(owner, false);
    AudioSource* source = go->AddComponent<AudioSource>();
    // A fixed pitch draws nothing, so a sound added to the level leaves the game's random stream alone.
    source->pitch = _pitch.x == _pitch.y ? _pitch.x : Random::Range(_pitch.x, _pitch.y);
    source->volume = _volume;
    source->playOnAwake = false;
    if (_3DAudio) {
        source->spatialBlend = 1;
        source->spread = static_cast<float>(_spread);
        source->rolloffMode = AudioRolloffMode::Linear;
        source->minDistance = _3DRange.x;
        source->maxDistance = _3DRange.y;
    }
    return source;
}

void SoundSource::InitilizePooling(Transform* owner) {
    if (!_enablePooling) return;
    _poolingSource.clear();
    for (int i = 0; i < _poolCount; ++i) _poolingSource.emplace_back(MakeSource(owner));
}

int SoundSource::Random() {
    const int count = static_cast<int>(clips.size());
    // With three clips the draw is 0 or 1: after clip 1 a draw of 1 moves up to 2, and after clip
    // 2 neither draw can repeat it. With one clip the 0 moves to 1 and wraps back to 0.
    int r = tb::Random::Range(0, count - 1);  // 0 .. count - 2; empty with one clip, which then draws 0
    if (r == random) ++r;
    if (r >= count) r = 0;
    random = r;
    return r;
}

void SoundSource::Play(Transform* _parent) {
    PlayAt(_parent ? _parent->position() : Vector3::zero(), 0, _parent, 1, -1);
}

void SoundSource::PlayAt(Vector3 position, float delay, Transform* parent, float volumeMultiplier,
                         int clipIndex) {
    if (clips.empty()) return;
    Transform* owner = SoundManager::_instance ? SoundManager::_instance->transform() : nullptr;
    AudioSource* source = nullptr;
    if (_enablePooling && _poolCount > 0) {
        if (_poolingSource.empty()) InitilizePooling(owner);
        // Players are reused in turn, so with a pool of five the sixth play takes over the player
        // of the first, even if it is still sounding. The index can reach _poolCount - 1, so the
        // count must not grow once the pool is built.
        currentPooling = (currentPooling + 1) % _poolCount;
        source = _poolingSource[currentPooling];
        if (!source) source = (_poolingSource[currentPooling] = MakeSource(owner));  // lost with its parent
    } else {
        source = MakeSource(owner);
    }
    int index = clipIndex < 0 ? Random() : clipIndex;
    if (index >= static_cast<int>(clips.size())) index = static_cast<int>(clips.size()) - 1;
    source->transform()->SetPosition(position);
    source->volume = _volume * volumeMultiplier;
    if (parent) source->transform()->SetParent(parent, true);
    source->clip = clips[index];
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
    ++playCount;
    Captions::Post(caption);
    // A one-off player goes once its clip has played out, so sounds never pile up objects.
    if (!_enablePooling && source->clip) {
        float pitch = source->pitch > 0.01f ? source->pitch : 0.01f;
        // A 2 second clip at pitch 0.5 lasts 4 seconds, so without a delay the object goes after
        // 4.1. The floor of 0.01 on the pitch keeps the division finite.
        float lifetime = Mathf::Max(delay, 0.0f) + source->clip->length() / pitch + 0.1f;
        Object::Destroy(source->gameObject(), lifetime);  // game time: a paused game keeps it
    }
}

// ---- SoundManager

void SoundManager::Awake() {
    _instance = this;
}

void SoundManager::OnDestroy() {
    // A newer manager may have taken _instance already, and its claim must survive the end of the
    // older one.
    if (_instance == this) _instance = nullptr;
}

std::vector<SoundSource*> SoundManager::PooledSources() {
    return {&_waterIn,    &_waterOut, &_attack,       &_bite,       &_sharkLand,   &_jump,   &_woosh,
            &_scaredMale, &_painMale, &_scaredFemale, &_painFemale, &_scaredCrowd, &_warning};
}

void SoundManager::Start() {
    for (SoundSource* s : PooledSources()) s->InitilizePooling(transform());
}

void SoundManager::Update() {
    SharkControl* shark = _shark;
    if (!shark || !shark->_rigidbody) return;
    const Rigidbody* body = shark->_rigidbody;
    // Volumes move by at most 2 a second, so the idle loop goes from silence to 0.45 in about 0.23
    // seconds.
    const float step = 2.0f * Time::deltaTime();
    if (AudioSource* idle = _waterIdleSound) {
        idle->transform()->SetPosition(body->position());
        idle->volume = Mathf::MoveTowards(idle->volume, shark->_inWater ? 0.45f : 0.0f, step);
    }
    if (AudioSource* move = _waterMoveSound) {
        Vector3 v = body->velocity();
        float h = Vector2(v.x, v.z).magnitude();
        // Only horizontal speed counts: 4 gives 0.275, and from 8 upwards the target stays at
        // 0.55.
        float target = shark->_inWater ? Mathf::Min(h * 0.125f, 1.0f) * 0.55f : 0.0f;
        move->volume = Mathf::MoveTowards(move->volume, target, step);
    }
}

}  // namespace tb::game
