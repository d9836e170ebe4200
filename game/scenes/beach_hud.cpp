/*
 * Builds the level's whole interface under one canvas: the in-play display, the pause menu, the
 * finish screens and the black fades. Each builder creates a branch of objects and stores in
 * HUDManager the parts that change during play, so the manager works through those fields.
 * BuildBeachHud calls the builders in drawing order, later branches covering earlier ones. Click
 * handlers hold a Ref to the manager and test it when pressed, so a click after it is gone does
 * nothing. The options screen is the one part whose failure stops the build.
 */
#include "game/scenes/beach_hud.h"

#include <vector>

#include "engine/input/onscreen_widgets.h"
#include "engine/render/assets.h"
#include "engine/render/texture.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/ui_texture.h"
#include "game/foundation/stored_arrays.h"
#include "game/foundation/stored_keys.h"
#include "game/level/captions.h"
#include "game/level/hud_manager.h"
#include "game/level/target_cue.h"
#include "game/level/ui_fader.h"
#include "game/level/warning_cues.h"
#include "game/scenes/menu_options_screen.h"
#include "game/scenes/ui_kit.h"
#include "game/settings/menu_option_texts.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

// Fractions of the parent, from {0, 0} at the bottom left to {1, 1} at the top right. Offsets are
// added to them, so moving inward from the top or the right takes negative numbers, such as {-16,
// -16} for the pause button.
constexpr Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f};
constexpr Vector2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

// The oxygen bar's liquid: a tiling strip scrolled sideways so the water seems to slosh in the tube.
std::shared_ptr<ui::UiTexture> LiquidTexture() {
    TexturePtr texture = RenderAssets::Texture("assets/textures/fx/health_liquid.png");
    // The liquid then simply has no texture; the bar under it still shows the level.
    if (!texture) return nullptr;
    // The strip is drawn with a uvRect three wide, which needs coordinates past 1 to wrap round.
    texture->SetWrapMode(TextureWrapMode::Repeat);
    return ui::UiTexture::FromTexture(texture);
}

ui::Image* FilledBar(GameObject* go, const std::string& sprite) {
    ui::Image* fill = AddImage(go, sprite, Color::white(), true);
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    return fill;
}

// A ring that fills round from the top, used for the gadget's charge and the continue offer. It
// ignores touches so that they reach the button it decorates.
ui::Image* Ring(GameObject* go, Color color) {
    ui::Image* ring = AddImage(go, "ring", color);
    ring->type = ui::Image::Type::Filled;
    ring->fillMethod = ui::Image::FillMethod::Radial360;
    ring->fillOrigin = ui::Image::RadialTop;
    ring->raycastTarget = false;
    return ring;
}

// A dimmed layer filling its parent. It comes back visible, so the caller has to hide it once it
// is built; the pause menu does so through its alpha, the others by switching the object off.
GameObject* Modal(Transform* parent, const char* name) {
    GameObject* go = Fill(parent, name);
    Solid(go, kDim);
    return go;
}

// A null title leaves the panel without a heading. The heading is 60 narrower than the panel: 420
// for the 480 wide pause panel.
GameObject* Panel(Transform* parent, const char* name, Vector2 position, Vector2 size, const char* title) {
    GameObject* panel = Node(parent, name, kCentre, position, size);
    AddImage(panel, "panel", Color::white(), true);
    if (title) Label(panel->transform(), title, kTop, {0, -26}, {size.x - 60, 56}, 40, kInk);
    return panel;
}

// ---- In play

void BuildOxygen(HUDManager* hud, Transform* display) {
    // The pivot is what ScalabePivots holds and the bar inside it is what _healthBar holds, so the
    // display size and the bar's own movement act on separate objects.
    GameObject* pivot = Node(display, "OxygenPivot", kTopLeft, {24, -20}, {330, 70});
    hud->ScalabePivots.emplace_back(pivot);
    GameObject* bar = Node(pivot->transform(), "OxygenBar", {0, 0.5f}, {0, 0}, {330, 70});
    hud->_healthBar = bar;
    GameObject* tube = Node(bar->transform(), "Tube", {0, 0.5f}, {52, 0}, {270, 40});
    AddImage(tube, "bar_back", Color::white(), true);
    // Inset by 4 on each side, leaving the tube's rim visible: 262 by 32 inside 270 by 40.
    hud->_healthFill = FilledBar(Fill(tube->transform(), "Level", 4, 4, 4, 4), "bar_oxygen");
    auto* liquid = Fill(hud->_healthFill->transform(), "Liquid", 2, 2, 2, 2)->AddComponent<ui::RawImage>();
    liquid->texture = LiquidTexture();
    liquid->color = Color(0.75f, 0.97f, 1, 0.5f);  // a sheen over the fill, which shows through
    liquid->uvRect = {0, 0, 3, 1};
    liquid->raycastTarget = false;
    hud->_healthLiquid = liquid;
    AddImage(Node(bar->transform(), "Bubble", {0, 0.5f}, {0, 0}, {70, 70}), "oxygen");
    // Low oxygen shows as a pulsing mark beside the tube, not only as the colour of its level.
    GameObject* low = Node(bar->transform(), "LowOxygen", {1, 0.5f}, {150, 0}, {144, 40});
    AddImage(low, "panel_dark", Color(1, 1, 1, 0.85f), true);
    Label(low->transform(), "! LOW O2", kCentre, {0, 0}, {136, 36}, 22, ui_kit::kSun);
    low->SetActive(false);
    hud->_lowOxygenMarker = low;
    // The shake: a quick wobble that settles, read over its first second.
    hud->_healthBarShake =
        AnimationCurve({{0, 0}, {0.08f, 9}, {0.2f, -7}, {0.34f, 5}, {0.5f, -3}, {0.7f, 1}, {1, 0}});
}

void BuildClock(HUDManager* hud, Transform* display) {
    GameObject* panel = Node(display, "Clock", kTopLeft, {36, -100}, {200, 64});
    hud->ScalabePivots.emplace_back(panel);
    AddImage(panel, "panel", Color(0, 0, 0, 0.15f), true);
    panel->AddComponent<ui::CanvasGroup>();
    hud->_timerCanvas = panel->GetComponent<ui::CanvasGroup>();
    AddImage(Node(panel->transform(), "Icon", {0, 0.5f}, {8, 0}, {52, 52}), "clock");
    hud->_timerTxt = Label(panel->transform(), "00:00", {1, 0.5f}, {-14, 2}, {130, 56}, 38, Color::white(),
                           TextAnchor::MiddleRight);
    hud->_timerTxt->shadow = true;
}

// The marked person's cue: an arrow above them, or a pointer at the edge turned towards them. Both are
// outlined shapes large enough to read on a phone, drawn under the panels.
void BuildTargetCue(Transform* display) {
    // Marker and edge pointer are both anchored at the area's bottom left, so a position within
    // the area can be used directly as theirs. Their images ignore touches, which would otherwise
    // be taken from the controls under the cue.
    GameObject* area = Fill(display, "TargetCue");
    auto* cue = area->AddComponent<TargetCue>();
    cue->_area = ui::RectOf(area);
    GameObject* marker = Node(area->transform(), "Marker", {0, 0}, {0, 0}, {76, 76});
    ui::RectOf(marker)->pivot = {0.5f, 0};  // the arrow's tip
    AddImage(marker, "arrow_down", ui_kit::kSun)->raycastTarget = false;
    cue->_marker = ui::RectOf(marker);
    GameObject* edge = Node(area->transform(), "Edge", {0, 0}, {0, 0}, {84, 84});
    ui::RectOf(edge)->pivot = {0.5f, 0.5f};
    AddImage(edge, "button_round", Color(1, 1, 1, 0.9f))->raycastTarget = false;
    AddImage(Node(edge->transform(), "Target", kCentre, {0, 0}, {56, 56}), "target")->raycastTarget = false;
    // Apart from the frame and the target icon, so it can turn towards the person while they stay
    // upright. The sprite points right when unturned.
    GameObject* arrow = Node(edge->transform(), "Arrow", kCentre, {0, 0}, {56, 56});
    AddImage(arrow, "arrow_right", ui_kit::kSun)->raycastTarget = false;
    cue->_edge = ui::RectOf(edge);
    cue->_edgeArrow = ui::RectOf(arrow);
    marker->SetActive(false);
    edge->SetActive(false);
}

void BuildMissionPanel(HUDManager* hud, Transform* display) {
    GameObject* group = Node(display, "Mission", kTopRight, {-122, -18}, {420, 170});
    hud->ScalabePivots.emplace_back(group);
    // The whole panel fades as one group, while its parts below are filled in through fields of
    // their own.
    hud->_questGroup = Fader(group, false, 6, false);
    Transform* g = group->transform();

    // The title on a plate of its own, readable over white buildings and bright sky.
    GameObject* titlePlate = Node(g, "TitlePlate", kTopRight, {-84, 0}, {330, 38});
    AddImage(titlePlate, "panel_dark", Color(1, 1, 1, 0.55f), true);
    ui::Text* title = AddText(Fill(titlePlate->transform(), "Title", 12, 0, 14, 0), "", 28, Color::white(),
                              TextAnchor::MiddleRight, "display");
    title->shadow = true;
    hud->_questHead = title;
    GameObject* bg = Node(g, "Target", kTopRight, {-84, -40}, {330, 45});
    AddImage(bg, "panel_dark", Color(1, 1, 1, 0.85f), true);
    hud->_questBG = ui::RectOf(bg);
    ui::Text* line =
        AddText(Fill(bg->transform(), "Line", 14, 4, 14, 4), "", 19, Color::white(), TextAnchor::MiddleRight);
    line->lineSpacing = 0.95f;
    hud->_questSubHead = line;

    // The play-mode badges, one shown: tutorial, free mode, rampage, mission with its number.
    const char* badges[] = {"badge_tutorial", "badge_free", "badge_rampage", "badge_mission"};
    // The position in _gameModeIndicator follows the list, so reordering the names would show the
    // wrong badge. Index 3, the mission badge, alone gets a level label. They start hidden.
    for (int i = 0; i < 4; ++i) {
        GameObject* badge = Node(g, badges[i], kTopRight, {0, 0}, {76, 84});
        AddImage(badge, badges[i]);
        if (i == 3)
            Label(badge->transform(), "LEVEL 1", kBottom, {0, -26}, {110, 26}, 18, Color::white())->shadow =
                true;
        badge->SetActive(false);
        hud->_gameModeIndicator.emplace_back(badge);
    }

    GameObject* counter = Node(g, "Kills", kTopRight, {-84, -96}, {150, 50});
    AddImage(counter, "panel_dark", Color(1, 1, 1, 0.85f), true);
    AddImage(Node(counter->transform(), "Skull", {0, 0.5f}, {8, 0}, {40, 40}), "skull");
    hud->_killCount = Label(counter->transform(), "000", {1, 0.5f}, {-12, 2}, {90, 44}, 32, Color::white(),
                            TextAnchor::MiddleRight);
}

void BuildGauges(HUDManager* hud, Transform* display) {
    // Break free: a frame with its bar and, for fingers, the button that struggles. Above the jump
    // button's reach and narrow enough to pass between the stick and the gadget at the largest
    // display size.
    GameObject* frame = Node(display, "BreakFree", kBottom, {0, 170}, {372, 96});
    hud->ScalabePivots.emplace_back(frame);
    Label(frame->transform(), "TRAPPED! Break free (F / B)", kTop, {0, 0}, {372, 36}, 24, ui_kit::kSun)
        ->shadow = true;
    GameObject* track = Node(frame->transform(), "Track", kBottom, {0, 8}, {352, 40});
    AddImage(track, "bar_back", Color::white(), true);
    // The bar is the frame's own child, over the track: the display shows and hides the bar's parent.
    GameObject* fillGo = Node(frame->transform(), "Fill", kBottom, {0, 12}, {344, 32});
    hud->_breakFreeFill = FilledBar(fillGo, "bar_fill");
    hud->_breakFreeFill->color = ui_kit::kCoral;
    // Hiding the frame hides the caption, track and bar together.
    frame->SetActive(false);
    hud->_breakFreeFill->SetFillAmount(0);

    GameObject* aim = Node(display, "Aim", kCentre, {0, 0}, {96, 96});
    AddImage(aim, "reticle");
    aim->SetActive(false);
    hud->_aim = aim;
}

// 'input' names both the object and the input the button presses, so it must match the name the
// game reads. The position is measured from the bottom right corner, hence the negative x values.
// The image is returned so that the caller can add an icon or register the button for scaling.
ui::Image* TouchButton(Transform* parent, const char* input, const char* sprite, Vector2 position,
                       float size) {
    GameObject* go = Node(parent, input, kBottomRight, position, {size, size});
    ui::Image* image = AddImage(go, sprite);
    go->AddComponent<OnScreenButton>()->buttonName = input;
    return image;
}

void BuildTouchControls(HUDManager* hud, Transform* display) {
    GameObject* group = Fill(display, "TouchControls");
    hud->_controlsGroup = Fader(group, false, 6, false);
    Transform* g = group->transform();

    // 0 the gadget, 1 the stick, 2 jump, 3 bite: the tutorial switches them on lesson by lesson.
    // Beside the break-free button rather than above it: the right-hand column then leaves room for
    // the mission panel at a phone's larger display scale.
    GameObject* gadget = Node(display, "Ability", kBottomRight, {-184, 250}, {112, 112});
    hud->ScalabePivots.emplace_back(gadget);
    AddImage(gadget, "button_gadget");
    gadget->AddComponent<OnScreenButton>()->buttonName = "Ability";
    hud->_abilityButton = gadget->AddComponent<ui::Button>();
    // Negative insets push the ring 6 beyond the button on each side, so the charge shows round
    // its edge: 124 across for a button of 112.
    hud->_abiltyFill = Ring(Fill(gadget->transform(), "Charge", -6, -6, -6, -6), Color(0.3f, 0.9f, 1, 1));
    // Stacked in one place and hidden; the order here is the order of _abilityIcons, so a new
    // gadget goes at the end unless its users change too.
    for (const char* icon :
         {"gadget_booster", "gadget_pogo", "gadget_rocket_launcher", "gadget_oxygen_tank"}) {
        ui::Image* image = AddImage(Fill(gadget->transform(), icon, 22, 22, 22, 22), icon);
        image->raycastTarget = false;
        image->gameObject()->SetActive(false);
        hud->_abilityIcons.emplace_back(image);
    }
    gadget->SetActive(false);

    GameObject* stick = Node(g, "Stick", kBottomLeft, {40, 36}, {250, 250});
    hud->ScalabePivots.emplace_back(stick);
    AddImage(stick, "joystick_base", Color(1, 1, 1, 0.8f));
    auto* joystick = stick->AddComponent<OnScreenJoystick>();
    GameObject* knob = Node(stick->transform(), "Knob", kCentre, {0, 0}, {110, 110});
    AddImage(knob, "joystick_knob")->raycastTarget = false;
    joystick->knob = ui::RectOf(knob);

    ui::Image* jump = TouchButton(g, "Jump", "button_jump", {-230, 40}, 124);
    ui::Image* bite = TouchButton(g, "Attack", "button_bite", {-44, 60}, 160);
    ui::Image* breakFree = TouchButton(g, "BreakFree", "button_round", {-60, 250}, 104);
    AddImage(Fill(breakFree->transform(), "Icon", 26, 26, 26, 26), "hand_tap")->raycastTarget = false;
    // Break free scales with the others but stays out of _controlButtons, whose four places are
    // listed above; adding it in the middle would shift the numbers the lessons use.
    for (ui::Image* b : {jump, bite, breakFree}) hud->ScalabePivots.emplace_back(b->gameObject());
    for (GameObject* go : {gadget, stick, jump->gameObject(), bite->gameObject()})
        hud->_controlButtons.emplace_back(go);
    group->SetActive(false);  // shown on touch devices and from the first touch
}

void BuildLetterBox(HUDManager* hud, Transform* canvas) {
    // Top first, then bottom, which is also their order in _letterBox.
    for (bool top : {true, false}) {
        GameObject* bar = GameObject::Create(top ? "LetterTop" : "LetterBottom", canvas);
        ui::RectTransform* rect = ui::RectOf(bar);
        rect->anchorMin = {0, top ? 1.0f : 0.0f};
        rect->anchorMax = {1, top ? 1.0f : 0.0f};
        rect->pivot = {0.5f, top ? 1.0f : 0.0f};
        // Anchored from 0 to 1 across, so a width of 0 means the full width of the canvas.
        rect->sizeDelta = {0, 100};
        // Moved out by its own height of 100, so it waits just off the screen; bringing y to 0
        // slides it fully in.
        rect->anchoredPosition = {0, top ? 100.0f : -100.0f};
        Solid(bar, Color(0.01f, 0.02f, 0.04f, 1));
        hud->_letterBox.emplace_back(rect);
    }
}

// ---- Pause menu

void BuildHelp(HUDManager* hud, Transform* parent) {
    GameObject* help = Modal(parent, "Help");
    // The first child closes the help: a tap anywhere outside the panel, or its close button.
    GameObject* outside = Fill(help->transform(), "Outside");
    // Fully transparent, yet still an image, which gives the button a surface for taps to land on.
    Solid(outside, Color(0, 0, 0, 0));
    outside->AddComponent<ui::Button>();
    GameObject* panel = Panel(help->transform(), "HelpPanel", {0, 0}, {760, 560}, "HOW TO PLAY");
    Ref<HUDManager> ref = hud;
    IconButton(
        panel->transform(), "close", kTopRight, {24, 24}, 76,
        [ref] {
            if (HUDManager* h = ref) h->HelpOkay_onClick(false);
        },
        "button_red");
    const char* lines[][2] = {
        {"Steer", "W A S D / arrows / left stick"},
        {"Look", "mouse / right stick / drag"},
        {"Bite", "left mouse / E / X"},
        {"Jump", "Space / A: breach, hop on sand"},
        {"Break free", "F / B when a tarp traps you"},
        {"Gadget", "Q / right mouse / Y"},
        {"Pause", "Escape / Start"},
    };
    float y = -110;
    // The rows step down by 48, so the seven run from -110 to -398, above the oxygen note at the
    // foot of the panel. A longer list needs a taller panel or a smaller step.
    for (auto& line : lines) {
        Label(panel->transform(), line[0], kTop, {-170, y}, {260, 40}, 26, kInk, TextAnchor::MiddleLeft);
        Label(panel->transform(), line[1], kTop, {120, y}, {420, 40}, 22, kMuted, TextAnchor::MiddleLeft,
              "body");
        y -= 48;
    }
    Label(panel->transform(),
          "Oxygen is your health: it drains on land and refills in the sea. Every bite refills it.", kBottom,
          {0, 40}, {660, 70}, 20, kInk, TextAnchor::MiddleCenter, "body");
    help->SetActive(false);
    hud->_helpTutorial = help;
}

// The options screen the main menu shows too, with the level's own tour switch beside its back button.
bool BuildOptions(HUDManager* hud, Transform* parent, std::string& error) {
    Ref<HUDManager> ref = hud;
    MenuOptionTexts* screen = BuildOptionsScreen(
        parent,
        [ref] {
            if (HUDManager* h = ref) h->ToggleOptions(false);
        },
        error);
    if (!screen) return false;
    GameObject* options = screen->gameObject();
    // The switch is created already showing the stored choice, off if none was stored, and the
    // listener is added afterwards. Building the screen therefore writes nothing; each later
    // change is stored at once.
    ui::Toggle* skip = Switch(options->transform(), "Skip the beach tour", {340, -566}, 480,
                              StoredArrays::GetBool(StoredKeys::SkipIntro, false));
    skip->onValueChanged.AddListener([](bool on) { StoredArrays::SetBool(StoredKeys::SkipIntro, on); });
    options->SetActive(false);
    hud->_options = options;
    return true;
}

bool BuildPauseMenu(HUDManager* hud, Transform* canvas, std::string& error) {
    GameObject* pause = Modal(canvas, "Pause");
    // The menu's object stays active and is hidden by its group. Alpha alone would leave unseen
    // buttons taking taps meant for the game, so interaction and raycasts are off as well.
    auto* group = pause->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    hud->_pauseGroup = group;
    Ref<HUDManager> ref = hud;
    // Turns a plain function on the manager into a click handler that first checks the manager
    // still exists. It takes a function pointer, so the lambdas passed to it cannot capture
    // anything.
    auto call = [ref](void (*f)(HUDManager*)) {
        return [ref, f] {
            if (HUDManager* h = ref) f(h);
        };
    };

    GameObject* buttons = Panel(pause->transform(), "PauseButtons", {0, 0}, {480, 520}, "PAUSED");
    Transform* b = buttons->transform();
    TextButton(b, "RESUME", "button_green", kTop, {0, -110}, {340, 84},
               call([](HUDManager* h) { h->TogglePauseMenu(); }));
    TextButton(b, "HELP", "button_blue", kTop, {0, -206}, {340, 84},
               call([](HUDManager* h) { h->HelpOkay_onClick(true); }));
    TextButton(b, "OPTIONS", "button_orange", kTop, {0, -302}, {340, 84},
               call([](HUDManager* h) { h->ToggleOptions(true); }));
    // _quitSure is filled in further down; that works because the handler reads the field when it
    // is pressed, not while the menu is being built.
    TextButton(b, "QUIT", "button_red", kTop, {0, -398}, {340, 84}, [ref] {
        if (HUDManager* h = ref) h->_quitSure->SetActive(true);
    });
    hud->_pauseButton = buttons;

    // A failure here leaves the menu without its help and quit question, so the caller must give
    // up on the display instead of showing it.
    if (!BuildOptions(hud, pause->transform(), error)) return false;
    BuildHelp(hud, pause->transform());

    // Made last under the pause menu, so it covers the buttons, options and help, and its dimmed
    // layer separates the question from them.
    GameObject* sure = Modal(pause->transform(), "QuitSure");
    GameObject* ask = Panel(sure->transform(), "Ask", {0, 0}, {560, 300}, "QUIT THE LEVEL?");
    Label(ask->transform(), "This level's progress will be lost.", kTop, {0, -96}, {500, 40}, 22, kMuted,
          TextAnchor::MiddleCenter, "body");
    TextButton(ask->transform(), "QUIT", "button_red", kBottom, {-125, 40}, {220, 80},
               call([](HUDManager* h) { h->QuitButton(); }));
    TextButton(ask->transform(), "STAY", "button_green", kBottom, {125, 40}, {220, 80}, [ref] {
        if (HUDManager* h = ref) h->_quitSure->SetActive(false);
    });
    sure->SetActive(false);
    hud->_quitSure = sure;
    return true;
}

// ---- Finish screens

GameObject* Result(Transform* panel, const char* name, const char* icon, const char* title, Color colour) {
    // Comes back hidden. The victory result is kept so and shown later; the failure results are
    // switched on straight away because their panel is what is hidden.
    GameObject* result = Fill(panel, name);
    AddImage(Node(result->transform(), "Icon", kTop, {0, -40}, {150, 150}), icon);
    Label(result->transform(), title, kTop, {0, -200}, {600, 70}, 56, colour)->shadow = true;
    result->SetActive(false);
    return result;
}

void BuildFinish(HUDManager* hud, Transform* canvas) {
    GameObject* finish = Modal(canvas, "Finish");
    Transform* f = finish->transform();
    Ref<HUDManager> ref = hud;
    // Makes the handler for one step of the finish: 1 from NEXT on the result panel, 2 from MENU
    // on the reward panel.
    auto onClick = [ref](int t) {
        return [ref, t] {
            if (HUDManager* h = ref) h->Finished_onClick(t);
        };
    };

    // The result panel slides in from the right, the reward panel after it.
    GameObject* one = Node(f, "Result", kCentre, {800, 0}, {680, 520});
    AddImage(one, "panel", Color::white(), true);
    hud->_finishedOne = ui::RectOf(one);
    GameObject* victory =
        Result(one->transform(), "Victory", "trophy", "MISSION COMPLETE!", Color(0.2f, 0.75f, 0.3f, 1));
    TextButton(victory->transform(), "NEXT", "button_green", kBottom, {0, 40}, {300, 90}, onClick(1));
    hud->_victoryScreen = victory;
    // A failure stays in the middle: its result, and the continue offer beside retry.
    for (bool fried : {true, false}) {
        GameObject* panel = Node(f, fried ? "Fried" : "Timeout", kCentre, {0, 0}, {680, 520});
        AddImage(panel, "panel", Color::white(), true);
        // The result stays on inside its panel, so switching the panel alone shows or hides a
        // failure screen.
        Result(panel->transform(), "Result", fried ? "skull" : "clock",
               fried ? "OUT OF OXYGEN" : "TIME'S UP!", ui_kit::kCoral)
            ->SetActive(true);
        panel->SetActive(false);
        (fried ? hud->_friedScreen : hud->_timeoutScreen) = panel;
    }

    // One block serves both failures. It belongs to the finish screen and not to either panel, and
    // is made after them so that it is drawn on top.
    GameObject* choice = Node(f, "ContinueRetry", kCentre, {0, -130}, {620, 200});
    GameObject* revive = Node(choice->transform(), "Continue", kBottom, {-150, 10}, {250, 180});
    Label(revive->transform(), "CONTINUE", kTop, {0, 0}, {250, 36}, 26, kInk);
    GameObject* ringBack = Node(revive->transform(), "Ring", kBottom, {0, 0}, {130, 130});
    AddImage(ringBack, "ring_back", Color(0.85f, 0.9f, 0.95f, 1))->raycastTarget = false;
    hud->_continueFill = Ring(Fill(ringBack->transform(), "Fill"), ui_kit::kSun);
    GameObject* watch = Node(ringBack->transform(), "Watch", kCentre, {0, 0}, {86, 86});
    AddImage(watch, "video_ad")->raycastTarget = false;
    // The continue button's object is the whole offer, so hiding it hides the ring and its caption.
    AddImage(revive, "solid", Color(1, 1, 1, 0));
    hud->_ContinueButton = revive->AddComponent<ui::Button>();
    // Created without a click handler, as is the continue button above; both are reached through
    // the manager's fields.
    hud->_RetryButton =
        TextButton(choice->transform(), "RETRY", "button_orange", kBottom, {150, 30}, {250, 90}, nullptr);
    AddImage(Node(hud->_RetryButton->transform(), "Icon", {0, 0.5f}, {14, 4}, {54, 54}), "retry")
        ->raycastTarget = false;
    hud->_continueRetryGroup = choice;
    choice->SetActive(false);

    GameObject* two = Node(f, "Reward", kCentre, {800, 0}, {680, 520});
    AddImage(two, "panel", Color::white(), true);
    hud->_finishedTwo = ui::RectOf(two);
    // Child 0 the kills block, child 1 the credits block, shown as the tally reaches them.
    GameObject* kills = Node(two->transform(), "KillsBlock", kTop, {0, -90}, {520, 190});
    // Rows are 44 apart, at 2, -42 and -86, to match the text beside them: size 34 at a spacing of
    // 1.3 gives lines of about 44. A change to one needs the same change to the others.
    for (int i = 0; i < 3; ++i) {
        const char* icons[] = {"person_male", "person_female", "skull"};
        AddImage(Node(kills->transform(), icons[i], kTopLeft, {60, 2 - 44.0f * i}, {46, 46}), icons[i]);
    }
    // The names and the counts share the counts' font size and spacing, so their lines meet the icons.
    Label(kills->transform(), "MEN\nWOMEN\nEATEN", kTopLeft, {130, 0}, {220, 180}, 34, kInk,
          TextAnchor::UpperLeft)
        ->lineSpacing = 1.3f;
    // Three lines from the start, one for each of men, women and eaten; text put here later must
    // keep that order to stay beside the names.
    hud->_killsText = Label(kills->transform(), "-\n-\n-", kTopRight, {-60, 0}, {160, 180}, 34, kInk,
                            TextAnchor::UpperRight);
    hud->_killsText->lineSpacing = 1.3f;
    GameObject* credits = Node(two->transform(), "CreditsBlock", kTop, {0, -300}, {520, 80});
    AddImage(credits, "panel_sand", Color::white(), true);
    AddImage(Node(credits->transform(), "Coin", {0, 0.5f}, {24, 0}, {60, 60}), "coin");
    hud->_creditsText =
        Label(credits->transform(), "-", {1, 0.5f}, {-30, 2}, {380, 70}, 46, kInk, TextAnchor::MiddleRight);
    Label(two->transform(), "REWARD", kTop, {0, -26}, {600, 56}, 40, kInk);
    kills->SetActive(false);
    credits->SetActive(false);
    // Fixes the places the tally counts on, whatever order the children were made in. Anything
    // added to this panel has to stay behind these two.
    kills->transform()->SetSiblingIndex(0);
    credits->transform()->SetSiblingIndex(1);
    hud->_ReturnButton =
        TextButton(two->transform(), "MENU", "button_green", kBottom, {0, 40}, {300, 90}, onClick(2));
    AddImage(Node(hud->_ReturnButton->transform(), "Icon", {0, 0.5f}, {16, 4}, {54, 54}), "home")
        ->raycastTarget = false;

    finish->SetActive(false);
    hud->_finishScreen = finish;
}

}  // namespace

// Needs the manager and the canvas to exist already. On false the manager is only partly filled
// in: the finish screens and fades have not been made, and 'error' holds the reason.
bool BuildBeachHud(HUDManager* hud, Transform* canvas, std::string& error) {
    hud->_warningCues = canvas->gameObject()->AddComponent<WarningCues>();
    GameObject* display = Fill(canvas, "GameHud");
    display->AddComponent<ui::SafeArea>();  // off a phone's notch; the fades below still cover it
    hud->_gameHud = Fader(display, true, 4, false);
    Transform* d = display->transform();
    // First of the display's children, which keeps the cue beneath the panels and buttons that
    // follow.
    BuildTargetCue(d);
    BuildOxygen(hud, d);
    BuildClock(hud, d);
    BuildMissionPanel(hud, d);
    BuildGauges(hud, d);
    BuildTouchControls(hud, d);
    // The caption line for what the game's sounds tell, above the touch controls' reach.
    GameObject* caption = Node(d, "Caption", kBottom, {0, 120}, {760, 44});
    AddImage(caption, "panel_dark", Color(1, 1, 1, 0.75f), true);
    hud->_captionText = Label(caption->transform(), "", kCentre, {0, 0}, {740, 40}, 26, Color::white());
    // Hidden while empty, or its dark plate would stay on the screen with no words.
    caption->SetActive(false);
    GameObject* pause = IconButton(d, "pause", kTopRight, {-16, -16}, 80, [ref = Ref<HUDManager>(hud)] {
                            if (HUDManager* h = ref) h->TogglePauseMenu();
                        })->gameObject();
    pause->SetName("PauseButton");
    hud->ScalabePivots.emplace_back(pause);  // grows and shrinks with the mission panel beside it
    hud->_pauseOpenButton = pause;
    // On the canvas itself, outside the display: the bars reach the true screen edges and do not
    // fade out with the rest of the display.
    BuildLetterBox(hud, canvas);
    if (!BuildPauseMenu(hud, canvas, error)) return false;
    BuildFinish(hud, canvas);

    // The two black layers come after everything else on the canvas, so they cover the menus and
    // finish screens as well as the play display.
    GameObject* flash = Fill(canvas, "ScreenFlash");
    Solid(flash, Color::black());
    hud->_fader = Fader(flash, true, 2.5f, false);
    // The black sheet has a holder of its own, so the fader works on the child and leaves the
    // holder alone.
    GameObject* startHolder = Fill(canvas, "StartFade");
    GameObject* start = Fill(startHolder->transform(), "Black");
    Solid(start, Color::black());
    hud->_startFader = Fader(start, false, 3, false);
    return true;
}

}  // namespace tb::game
