// hud-*: the level's screen overlay over a plain sea backdrop, in each of its states, for eyeballing
// its layout at any window size (tidebite --headless --scene hud-play --frames 60 --screenshot hud.png).

#include <string>

#include "app/dev_scene.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/resources.h"
#include "game/level/hud_manager.h"
#include "game/level/quest_manager.h"
#include "game/level/ui_fader.h"
#include "game/scenes/beach_hud.h"

namespace tb::app {
namespace {

using namespace tb::game;

// Builds the level's overlay as a family of named scenes, one for each value here, all through one
// builder that fills in the same made-up quest and then switches on the value. Play and Touch are
// settled inside the build call, and the two end screens are reached there through the overlay's
// own click handler. The three menu views have to wait, so they pass the overlay to a global
// sequence that opens the pause menu later and lays Help or Options over it.
enum class Show { Play, Touch, Pause, Help, Options, Victory, Failure };

// The opening fade runs on fixed steps, so the menu opens once it has cleared.
Sequence OpenPauseLater(Ref<HUDManager> hud, Show show) {
    auto cleared = WaitForSecondsRealtime(1.5f);
    co_await cleared;
    // The overlay may be destroyed during the wait, so the Ref is read only afterwards and a null
    // ends the sequence.
    HUDManager* h = hud;
    if (!h) co_return;
    h->TogglePauseMenu();
    if (show == Show::Help) h->HelpOkay_onClick(true);
    if (show == Show::Options) h->ToggleOptions(true);
}

HUDManager* BuildPreview(Show show) {
    if (!ui::UiResources::GetFont("body")) ui::UiResources::LoadDefaults();
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};
    // With no layer in the mask the camera draws no scene objects; it only clears the frame to the
    // sea colour behind the canvas.
    camera->cullingMask = 0;
    GameObject* canvasGo = GameObject::Create("LevelCanvas");
    ui::RectOf(canvasGo);
    auto* canvas = canvasGo->AddComponent<ui::Canvas>();
    canvas->matchWidthOrHeight = 1;
    auto* hud = canvasGo->AddComponent<HUDManager>();
    std::string error;
    if (!BuildBeachHud(hud, canvasGo->transform(), error)) Log::Errorf("hud preview: {}", error);

    GameObject* questGo = GameObject::Create("Quest");
    questGo->SetActive(false);  // a stand-in for the mission controller: its counts only
    auto* quest = questGo->AddComponent<QuestManager>();
    quest->_playType = QuestManager::PlayType::Quest;
    quest->_quest._title = "The Crowned One";
    quest->_quest._sub_title = "Eat the crowned man@Eat 8 people";
    quest->_quest._motive = QuestInfo::Motive::EatUnique;
    quest->_quest._achiveTarget = 8;
    quest->_quest._useTimer = true;
    quest->_timer = 75.9f;
    // Five of the target of 8, split as 3 and 2 below. The counts are set by hand, so change them
    // together.
    quest->_NPCKilled = 5;
    quest->_MaleKilled = 3;
    quest->_FemaleKilled = 2;
    quest->_questReward = 1250;
    // Handed over once its fields are filled, so the overlay finds the title, target and counts
    // whenever it reads them.
    hud->Quest_SetQuest(quest->_quest, quest);
    hud->_gameHud->SetFade(false, true);
    hud->SetAbilityIcon(2);
    hud->SetAbilityFillValue(65);
    switch (show) {
        case Show::Play:
            break;
        case Show::Touch:
            hud->SetTouchControls(true);
            break;
        case Show::Pause:
        case Show::Help:
        case Show::Options:
            StartGlobalSequence(OpenPauseLater(hud, show));
            break;
        case Show::Victory:
            hud->Finished_onClick(0);
            hud->Finished_onClick(1);
            break;
        case Show::Failure:
            hud->Finished_onClick(-1);
            hud->SetContinueButton(false);
            break;
    }
    return hud;
}

// RegisterDevScene takes a plain function pointer, so each lambda captures nothing and names its
// Show value itself. The macro builds its variable's name from the line number, so two
// registrations can't share a line.
TB_DEV_SCENE("hud-play", "the heads-up display in play", [] { BuildPreview(Show::Play); });
TB_DEV_SCENE("hud-touch", "the heads-up display with the touch controls", [] { BuildPreview(Show::Touch); });
TB_DEV_SCENE("hud-pause", "the pause menu", [] { BuildPreview(Show::Pause); });
TB_DEV_SCENE("hud-help", "the help panel over the pause menu", [] { BuildPreview(Show::Help); });
TB_DEV_SCENE("hud-options", "the options panel over the pause menu", [] { BuildPreview(Show::Options); });
TB_DEV_SCENE("hud-victory", "the victory tally", [] { BuildPreview(Show::Victory); });
TB_DEV_SCENE("hud-failure", "the failure screen with the continue offer",
             [] { BuildPreview(Show::Failure); });

}  // namespace
}  // namespace tb::app
