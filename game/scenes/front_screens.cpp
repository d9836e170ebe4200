#include "game/scenes/front_screens.h"

#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/foundation/input_manager.h"
#include "game/foundation/stored_keys.h"
#include "game/level/quest_manager.h"
#include "game/level/scene_flow.h"
#include "game/level/ui_fader.h"
#include "game/menu/credits.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};

// The privacy notice says what this game does, in full: it is the whole policy.
constexpr const char* kPrivacyText =
    "Tidebite collects nothing about you. It has no accounts, no analytics and no tracking, and it "
    "sends nothing about you anywhere.\n\n"
    "Your progress and settings stay on this device.\n\n"
    "The short advertisement cards are our own: they are made on this device, load nothing from the "
    "internet and record nothing. The notice board only downloads our news and asks for nothing but "
    "the game's version.";

// The size that covers 'area' with a picture of 'picture' proportions: the picture keeps its shape and
// the overflowing sides are cropped by the screen's edge.
Vector2 CoverSize(Vector2 area, Vector2 picture) {
    if (picture.x <= 0 || picture.y <= 0 || area.x <= 0 || area.y <= 0) return area;
    const float scale = std::max(area.x / picture.x, area.y / picture.y);
    return {picture.x * scale, picture.y * scale};
}

// A full-screen picture that never stretches out of shape: it follows the parent's size (the window's,
// through the canvas) every frame.
class BackdropCover : public Component {
    TB_COMPONENT(BackdropCover)
public:
    Vector2 pictureSize;
    void Update() override {
        auto* parent = transform()->parent() ? ui::RectOf(transform()->parent()->gameObject()) : nullptr;
        if (!parent) return;
        const Rect area = parent->rect();
        ui::RectOf(gameObject())
            ->Place({0.5f, 0.5f}, {0, 0}, CoverSize({area.width, area.height}, pictureSize));
    }
};

ui::Image* Backdrop(Transform* parent, const char* name) {
    GameObject* back = GameObject::Create(name, parent);
    ui::Image* image = AddImage(back, "loading_backdrop");
    auto* cover = back->AddComponent<BackdropCover>();
    if (image->sprite) cover->pictureSize = image->sprite->size;
    cover->Update();
    return image;
}

GameObject* Screen(const char* name) {
    // A camera so the frame behind the interface clears to the sea's colour.
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};
    camera->cullingMask = 0;
    GameObject* root = GameObject::Create(name);
    ui::RectOf(root);
    // The whole screen stays in view on any shape of window.
    root->AddComponent<ui::Canvas>()->screenMatchMode = ui::Canvas::ScreenMatchMode::Expand;
    Backdrop(root->transform(), "Backdrop");
    return root;
}

}  // namespace

AudioSource* Sound(GameObject* parent, const std::string& clip, bool loop) {
    auto* source = GameObject::Create(clip.c_str(), parent->transform())->AddComponent<AudioSource>();
    source->clip = ClipLibrary::Get(clip);
    source->loop = loop;
    source->spatialBlend = 0;
    return source;
}

namespace {

GameObject* Logo(GameObject* root, const char* name, const char* sprite, Vector2 position, Vector2 size) {
    GameObject* go = Node(root->transform(), name, kCentre, position, size);
    AddImage(go, sprite);
    go->SetActive(false);
    return go;
}

void BuildPrivacyNotice(SplashScreenManager* splash, GameObject* root) {
    GameObject* notice = Fill(root->transform(), "PrivacyNotice");
    Solid(notice, kDim);
    GameObject* panel = Node(notice->transform(), "Panel", kCentre, {0, 0}, {760, 580});
    AddImage(panel, "panel", Color::white(), true);
    Label(panel->transform(), "YOUR PRIVACY", kTop, {0, -28}, {680, 56}, 40, kInk);
    ui::Text* text = Label(panel->transform(), kPrivacyText, kTop, {0, -100}, {660, 330}, 22, kInk,
                           TextAnchor::UpperLeft, "body");
    text->lineSpacing = 1.1f;
    Ref<SplashScreenManager> ref = splash;
    TextButton(panel->transform(), "I AGREE", "button_green", kBottom,
               {splash->_policyUrl.empty() ? 0.0f : 130.0f, 36}, {280, 88}, [ref] {
                   if (SplashScreenManager* s = ref) s->PrivacyPolicy_OnClick(true);
               });
    if (!splash->_policyUrl.empty())
        TextButton(panel->transform(), "READ MORE", "button_blue", kBottom, {-170, 36}, {280, 88}, [ref] {
            if (SplashScreenManager* s = ref) s->PrivacyPolicy_OnClick(false);
        });
    splash->_privacyPolicy = Fader(notice, true, 5, false);
    notice->SetActive(false);
}

}  // namespace

void BuildLoadingScreen(LoadingManager* loading, GameObject* root) {
    GameObject* screen = Fill(root->transform(), "Loading");
    Solid(screen, Color(0.06f, 0.32f, 0.52f, 1));  // the whole window, whatever its shape
    auto* group = screen->AddComponent<ui::CanvasGroup>();
    GameObject* block = Node(screen->transform(), "Block", kCentre, {0, -40}, {640, 260});
    AddImage(block, "panel_dark", Color(1, 1, 1, 0.9f), true);
    Label(block->transform(), "LOADING THE BEACH", kTop, {0, -30}, {600, 56}, 38, Color::white())->shadow =
        true;
    GameObject* track = Node(block->transform(), "Track", kBottom, {0, 80}, {520, 44});
    AddImage(track, "bar_back", Color::white(), true);
    ui::Image* bar = AddImage(Fill(track->transform(), "Bar", 4, 4, 4, 4), "bar_fill", Color::white(), true);
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    loading->_loadingBar = bar;
    loading->_loadingText = Label(block->transform(), "0", kBottom, {0, 24}, {200, 44}, 32, Color::white());
    loading->_canvasGroup = group;
    block->transform()->SetSiblingIndex(0);  // the block that shrinks into place is the first child
}

namespace {

// "CreditChange" pops the label in, holds it and shrinks it away; "CreditChangeStop" hides it.
Animation* ChangePopupAnimation(GameObject* popup) {
    auto* anim = popup->AddComponent<Animation>();
    anim->playAutomatically = false;
    auto change = std::make_shared<AnimationClip>("CreditChange");
    const std::pair<float, float> keys[] = {{0, 0}, {0.15f, 1.2f}, {0.3f, 1}, {1.8f, 1}, {2.1f, 0}};
    for (auto [time, scale] : keys) change->AddScaleKey("Change", time, Vector3::one() * scale);
    anim->AddClip(change);
    auto stop = std::make_shared<AnimationClip>("CreditChangeStop");
    stop->AddScaleKey("Change", 0, Vector3::zero());
    anim->AddClip(stop);
    return anim;
}

}  // namespace

Credits* BuildWallet(GameObject* root) {
    GameObject* go = Node(root->transform(), "Wallet", {1, 1}, {-24, -20}, {260, 70});
    go->SetActive(false);
    auto* wallet = go->AddComponent<Credits>();
    // Its first three children are the sounds of a gain, a spend and a refusal.
    for (const char* clip :
         {"assets/sounds/coin_01.ogg", "assets/sounds/spend.ogg", "assets/sounds/ui_error.ogg"})
        Sound(go, clip);
    GameObject* plate = Fill(go->transform(), "Plate");
    wallet->_creditsParent = ui::RectOf(go);
    wallet->_creditsBG = AddImage(plate, "panel_dark", Color(1, 1, 1, 0.85f), true);
    AddImage(Node(go->transform(), "Coin", {0, 0.5f}, {8, 0}, {56, 56}), "coin");
    wallet->_credits = Label(go->transform(), "", {1, 0.5f}, {-16, 2}, {180, 60}, 36, Color::white(),
                             TextAnchor::MiddleRight);
    // The change label pops up under the balance and shrinks away again, so a spend from minutes
    // ago is not still shown on the next screen.
    GameObject* popup = Node(go->transform(), "ChangePopup", {1, 0}, {-16, -44}, {200, 40});
    GameObject* change = Fill(popup->transform(), "Change");
    change->transform()->SetLocalScale(Vector3::zero());
    wallet->_creditsChangeTxt = AddText(change, "", 30, kSun, TextAnchor::MiddleRight, "display");
    wallet->_creditsChangeAnimation = ChangePopupAnimation(popup);
    go->SetActive(true);
    return wallet;
}

// When the save cannot be written this run (another copy of the game holds it, the file refuses
// writes or cannot be opened), the player is told before playing, not after losing progress.
void BuildSaveWarning(GameObject* root) {
    const SettingsStore::Status status = StoredSettings::Current().status();
    if (status.state != SettingsStore::State::MemoryFallback) return;
    GameObject* strip = Node(root->transform(), "SaveWarning", {0, 1}, {24, -20}, {940, 70});
    AddImage(strip, "panel_dark", Color(1, 1, 1, 0.92f), true);
    AddImage(Node(strip->transform(), "Icon", {0, 0.5f}, {12, 0}, {44, 44}), "warning");
    ui::Text* text = Label(strip->transform(), "Progress is not being saved: " + status.reason, {0, 0.5f},
                           {66, 0}, {860, 64}, 20, Color::white(), TextAnchor::MiddleLeft, "body");
    text->lineSpacing = 0.95f;
}

void BuildSplashScreen() {
    GameObject* root = Screen("Splash");
    GameObject* holder = GameObject::Create("SplashScreenManager");
    holder->SetActive(false);
    auto* splash = holder->AddComponent<SplashScreenManager>();
    splash->_seagull = Logo(root, "Mark", "logo_maker", {0, 50}, {300, 300});
    splash->_seagulSound = Sound(holder, "assets/sounds/jingle_seagull.ogg");
    splash->_brineGames = GameObject::Create("Makers", root->transform());
    ui::RectOf(splash->_brineGames)->Place(kCentre, {0, -170}, {900, 60});
    AddImage(Fill(splash->_brineGames->transform(), "Plate", 180, 0, 180, 0), "panel", Color(1, 1, 1, 0.85f),
             true);
    Label(splash->_brineGames->transform(), "made by the Tidebite team", kCentre, {0, 0}, {900, 60}, 40,
          kInk);
    splash->_brineGames->SetActive(false);
    splash->_shark = Logo(root, "Fin", "shark_fin", {0, 50}, {260, 260});
    splash->_sharkSound = Sound(holder, "assets/sounds/jingle_shark.ogg");
    GameObject* title = Logo(root, "Title", "logo_title", {0, 20}, {760, 380});
    Fader(title, false, 3, false);
    title->SetActive(false);
    splash->_tarnStudios = title;
    BuildPrivacyNotice(splash, root);
    holder->SetActive(true);
}

}  // namespace tb::game
