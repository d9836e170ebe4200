// The introductions' pieces: the map tour's shots, the first-time flight, the shark intro's camera
// and the scripted shark that leaps out of the sea at the spawn point.

#include <fmt/format.h>

#include "engine/anim/animation.h"
#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "game/level/intro_double.h"
#include "game/level/level_manager.h"
#include "game/scenes/beach_build.h"
#include "game/scenes/scene_models.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"

namespace tb::game {
namespace {

// Path below assets/models/. TemplateOf and LoadModel both take it in this short form, and the
// messages add the folder, so the body and its clip come from the same file.
constexpr const char* kSharkModel = "shark/Shark.glb";

// Turns a shot's look-at point into a rotation. The layout reader refuses shots whose two points
// are less than 0.01 apart, so the direction has a length.
Quaternion Look(const LayoutShot& s) {
    return Quaternion::LookRotation(s.lookAt - s.position);
}

// An object flown along the layout's keys by its controller.
AnimationController* BuildFirstIntroduction(const BeachLayout& layout) {
    // The clip is built in memory from the layout, one position and one rotation key for each
    // shot, at the shot's own time.
    auto clip = std::make_shared<AnimationClip>("FirstIntroduction", WrapMode::Clamp);
    for (const LayoutShot& k : layout.firstIntroduction) {
        // The track name is the name of the object created below; change both together.
        clip->AddPositionKey("Flyer", k.time, k.position);
        clip->AddRotationKey("Flyer", k.time, Look(k));
    }
    auto desc = std::make_shared<AnimatorControllerDesc>();
    desc->layers.push_back({"Base", 1, {{"Fly", clip, 1, false}}, "Fly"});
    GameObject* root = GameObject::Create("FirstIntroduction");
    GameObject* flyer = GameObject::Create("Flyer", root->transform());
    // Starts the flyer on the first key's pose, so it is in place before the controller runs.
    // Calling front() relies on the layout reader asking for at least two keys.
    flyer->transform()->SetPositionAndRotation(layout.firstIntroduction.front().position,
                                               Look(layout.firstIntroduction.front()));
    auto* anim = flyer->AddComponent<AnimationController>();
    anim->SetController(desc);
    // Left disabled, so building the scene does not start the flight; whoever holds the returned
    // controller enables it.
    anim->SetEnabled(false);
    return anim;
}

// The model with its "TailWip" clip, at the spawn point.
SharkCustomAnimate* BuildIntroShark(const BeachLayout& layout, SharkControl* shark, std::string& error) {
    // The holder sits 0.6 below the spawn point and takes only its yaw: a spawn height of 0 puts
    // it at -0.6.
    GameObject* holder = GameObject::Create("SharkIntro");
    holder->transform()->SetPositionAndRotation(layout.spawnPosition + Vector3(0, -0.6f, 0),
                                                Quaternion::Euler(0, layout.spawnYaw, 0));
    // The sound sits on the holder because the body below is switched off at the end, while the
    // holder stays active.
    auto* burst = holder->AddComponent<AudioSource>();  // the level plays it as the shark bursts out
    burst->clip = ClipLibrary::Get("assets/sounds/splash_02.ogg");
    burst->volume = 0.9f;
    GameObject* proto = TemplateOf(kSharkModel);
    if (!proto) {
        error = fmt::format("assets/models/{} does not load", kSharkModel);
        return nullptr;
    }
    GameObject* body = InstantiateObject(proto, holder->transform());
    body->transform()->SetLocalPositionAndRotation(Vector3::zero(),
                                                   Quaternion::Euler(0, 0, 180));  // the clip's roll
    auto* clips = body->AddComponent<Animation>();
    clips->playAutomatically = false;
    const std::string path = fmt::format("assets/models/{}", kSharkModel);
    // The template gives an object to instantiate; the clips are read from the model itself, so it
    // is asked for separately.
    ModelPtr model = LoadModel(kSharkModel);
    if (model)
        for (auto& clip : model->clips)
            if (clip->name() == "TailWip") clips->AddClip(clip, "TailWip");
    // One test covers both failures, a model that could not be read and a model without a clip of
    // that name. The message tells them apart by whether the model is null.
    if (!clips->GetState("TailWip")) {
        error = fmt::format("{}: no TailWip clip for the shark intro ({})", path,
                            model ? model->clipError : "the model cannot be read");
        return nullptr;
    }
    auto* animate = body->AddComponent<SharkCustomAnimate>();
    animate->_shark = nullptr;  // the double plays the clip itself; the player's body stays as it is
    auto* hide = body->AddComponent<IntroDouble>();
    // Without a shark the double gets a null player, and building still goes on.
    hide->player = shark ? shark->gameObject() : nullptr;
    // Switched off last, after the components are added. The returned component therefore belongs
    // to an inactive object that has to be activated for the intro.
    body->SetActive(false);
    return animate;
}

}  // namespace

// Only the shark can fail here, and it is built last, so the level already holds its views, flight
// and camera when this returns false.
bool BuildBeachIntroductions(BeachBuild& b, std::string& error) {
    const BeachLayout& layout = b.layout;
    LevelManager* level = b.level;
    GameObject* shots = GameObject::Create("IntroductionViews", b.levelGo->transform());
    for (const LayoutShot& s : layout.introductionViews) {
        GameObject* anchor = GameObject::Create("View", shots->transform());
        anchor->transform()->SetPositionAndRotation(s.position, Look(s));
        // An anchor only carries a pose and can stay inactive. Field of view and time travel
        // beside it in the level's list, in the layout's order.
        anchor->SetActive(false);
        level->_introductionViews.push_back({anchor, s.fov, s.time});
    }
    level->_firstIntoAnim = BuildFirstIntroduction(layout);
    GameObject* introCam = GameObject::Create("SharkIntroCamPos", b.levelGo->transform());
    introCam->transform()->SetPositionAndRotation(layout.sharkIntroCamera.position,
                                                  Look(layout.sharkIntroCamera));
    level->_sharkIntroCamPos = introCam;
    // A null result means failure, and both null returns of BuildIntroShark fill 'error' first.
    level->_sharkIntro = BuildIntroShark(layout, b.shark, error);
    return level->_sharkIntro != nullptr;
}

}  // namespace tb::game
