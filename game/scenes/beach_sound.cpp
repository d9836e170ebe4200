// The level's sounds: the SoundManager's groups, the shark's water loops, the stings, the beach
// and ocean ambiences, the music and the gulls.

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/render/camera.h"
#include "game/level/ambience.h"
#include "game/level/sound_groups.h"
#include "game/level/sound_manager.h"
#include "game/scenes/beach_build.h"
#include "game/shark/camera_controller.h"
#include "game/shark/shark_control.h"

namespace tb::game {
namespace {

// The manifest's single sound 'group' on an object of its own under 'parent'.
AudioSource* Source(Transform* parent, const char* name, const SoundManifest& sounds,
                    const std::string& group, std::string& error, int variant = 0) {
    // Looks the group up first and creates the object only once the clip is certain, so a failure
    // leaves nothing behind in the scene. The source is returned without being played.
    std::vector<std::shared_ptr<AudioClip>> clips;
    if (!SoundClips(sounds, group, clips, error)) return nullptr;
    // 'variant' counts from zero but the message counts from one: asking for variant 1 of a group
    // with a single clip reports that it has no variant 2.
    if (variant >= static_cast<int>(clips.size())) {
        error = fmt::format("{}: sound group '{}' has no variant {}", sounds.file, group, variant + 1);
        return nullptr;
    }
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clips[variant];
    return source;
}

// This overload has no failure path and always returns a source, which lets a caller use the
// result directly.
AudioSource* Loop(Transform* parent, const char* name, std::shared_ptr<AudioClip> clip, float volume) {
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->loop = true;
    source->volume = volume;
    // Play comes last, so the clip, the looping and the volume are in place when the sound starts.
    source->Play();
    return source;
}

AudioSource* Loop(Transform* parent, const char* name, const SoundManifest& sounds, const std::string& group,
                  float volume, std::string& error) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    if (!SoundClips(sounds, group, clips, error)) return nullptr;
    // Only the group's first clip is looped; further variants are ignored.
    return Loop(parent, name, clips.front(), volume);
}

bool BuildStings(SoundManager& sound, const SoundManifest& sounds, std::string& error) {
    Transform* t = sound.transform();
    // Both water loops start at volume 0 but are already running, so raising the volume is enough
    // to bring them in without a restart.
    sound._waterIdleSound = Loop(t, "WaterIdle", sounds, "water_idle_loop", 0, error);
    sound._waterMoveSound = Loop(t, "WaterMove", sounds, "water_move_loop", 0, error);
    if (!sound._waterIdleSound || !sound._waterMoveSound) return false;
    for (AudioSource* s : {sound._waterIdleSound.get(), sound._waterMoveSound.get()}) {
        // Fully positional, with full volume within 3 units and the fall-off ending at 40.
        s->spatialBlend = 1;
        s->minDistance = 3;
        s->maxDistance = 40;
    }
    sound._completedMusic = Source(t, "CompletedMusic", sounds, "sting_completed", error);
    sound._failMusic = Source(t, "FailMusic", sounds, "sting_fail", error);
    sound._reviveMusic = Source(t, "ReviveMusic", sounds, "sting_revive", error);
    sound._rewardCount = Source(t, "RewardCount", sounds, "tally_count", error);
    // The four sources are tested together, so if several groups are missing, 'error' names the
    // last one that failed.
    if (!sound._completedMusic || !sound._failMusic || !sound._reviveMusic || !sound._rewardCount)
        return false;
    // The three stings join the music group and so follow its volume; the reward count is left out
    // and keeps its default group.
    for (AudioSource* s : {sound._completedMusic.get(), sound._failMusic.get(), sound._reviveMusic.get()})
        s->group = AudioGroup::Music;
    // The two ticks are children of the reward count, created in the order Tick0, Tick1. The group
    // needs at least two clips: with one, Tick1 fails and so does the stage.
    return Source(sound._rewardCount->transform(), "Tick0", sounds, "tally_tick", error, 0) &&
           Source(sound._rewardCount->transform(), "Tick1", sounds, "tally_tick", error, 1);
}

bool BuildAmbience(BeachBuild& b, std::string& error) {
    Transform* t = b.levelGo->transform();
    auto* ambience = b.levelGo->AddComponent<BeachAmbience>();
    // The ocean side is measured from this anchor's position and yaw, while its size and margin
    // are copied straight from the layout.
    GameObject* oceanAnchor = GameObject::Create("OceanSide", t);
    oceanAnchor->transform()->SetPositionAndRotation(b.layout.oceanSide.position,
                                                     Quaternion::Euler(0, b.layout.oceanSide.yaw, 0));
    ambience->_oceanSide.size = b.layout.oceanSide.size;
    ambience->_oceanSide.volumeSize = b.layout.oceanMargin;
    ambience->_oceanSide.transform = oceanAnchor->transform();
    // The ambiences start uneven, the beach at 0.5 and the ocean at a faint 0.05, and both are
    // already playing.
    ambience->_beachAmbience = Loop(t, "BeachAmbience", b.sounds, "beach_ambience_loop", 0.5f, error);
    ambience->_oceanAmbience = Loop(t, "OceanAmbience", b.sounds, "ocean_ambience_loop", 0.05f, error);
    if (!ambience->_beachAmbience || !ambience->_oceanAmbience) return false;
    // The camera rig is dereferenced here, so it must be built before the sound stage.
    ambience->_camera = b.rig->_camera;
    Loop(t, "LevelMusic", ClipLibrary::Get("assets/music/level_theme.ogg"), 0.35f)->group = AudioGroup::Music;
    return true;
}

// Gulls call once each over the beach as the level opens.
bool BuildGulls(BeachBuild& b, std::string& error) {
    // One list of calls is loaded and given to all three gulls, so each has the full choice of
    // variants.
    std::vector<std::shared_ptr<AudioClip>> calls;
    if (!SoundClips(b.sounds, "seagull", calls, error)) return false;
    // The gulls' line is set 30 units from the spawn point along negative x and 6 above it.
    const Vector3 beach = b.layout.spawnPosition + Vector3(-30, 6, 0);
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("GullCall", b.levelGo->transform());
        // Steps of 40 along z put the three gulls at -40, 0 and 40 from the middle of the line.
        go->transform()->SetPosition(beach + Vector3(0, 0, -40.0f + 40.0f * i));
        auto* source = go->AddComponent<AudioSource>();
        source->spatialBlend = 1;
        source->minDistance = 10;
        source->maxDistance = 120;
        source->volume = 0.6f;
        auto* gull = go->AddComponent<RandomAudio>();
        gull->_source = source;
        gull->clips = calls;
    }
    return true;
}

}  // namespace

// The steps run left to right and stop at the first failure, whose message is in 'error'. The
// stage needs the level's object, the shark and the camera rig from earlier stages.
bool BuildBeachSound(BeachBuild& b, std::string& error) {
    auto* sound = b.levelGo->AddComponent<SoundManager>();
    sound->_shark = b.shark;
    return FillSoundGroups(*sound, b.sounds, error) && BuildStings(*sound, b.sounds, error) &&
           BuildAmbience(b, error) && BuildGulls(b, error);
}

}  // namespace tb::game
