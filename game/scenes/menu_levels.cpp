// The level screen (the tutorial and the fifty missions, free mode and rampage) and the gadget
// panel that opens over it before a level.

#include <filesystem>

#include "engine/core/data_root.h"
#include "engine/platform/video_player.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_texture.h"
#include "game/menu/menu_control.h"
#include "game/scenes/menu_build.h"
#include "game/scenes/ui_kit.h"

namespace tb::game {

using namespace ui_kit;
using ui::TextAnchor;

namespace {

// Anchors are fractions of the parent with y running upwards, so offsets from kTop are negative to
// go down and offsets from kBottom are positive to go up.
constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};

// A big mode button on the left edge: an icon, a title and a line under it.
ui::RectTransform* ModeButton(Transform* parent, const char* name, const char* sprite, const char* icon,
                              float y, ui::Text** line) {
    // The button ends 19 + 200 = 219 from the left edge, and the level list starts at 250.
    // Widening the button means moving the list as well.
    GameObject* go = Node(parent, name, {0, 0.5f}, {19, y}, {200, 150});
    AddImage(go, sprite, Color::white(), true);
    go->AddComponent<ui::Button>();
    // The icon is no raycast target, so it does not take clicks meant for the button beneath it.
    AddImage(Node(go->transform(), "Icon", kTop, {0, -12}, {64, 64}), icon)->raycastTarget = false;
    Label(go->transform(), name, kBottom, {0, 34}, {190, 40}, 26, Color::white())->shadow = true;
    ui::Text* sub = Label(go->transform(), "", kBottom, {0, 8}, {190, 28}, 18, Color::white(),
                          TextAnchor::MiddleCenter, "body");
    // The line under the title starts empty; a caller that wants to fill it passes a pointer, and
    // one that does not passes null.
    if (line) *line = sub;
    return ui::RectOf(go);
}

// The level button templates: child 0 the label, child 1 the lock. They wait under an inactive
// holder, so they are never drawn and their copies come out active.
GameObject* LevelItem(Transform* holder, const char* name, const std::string& label, float fontSize) {
    GameObject* item = Node(holder, name, kCentre, {0, 0}, {112, 112});
    AddImage(item, "button_white", Color::white(), true);
    item->AddComponent<ui::Button>();
    // The label has to be made before the lock, since the templates' users count on their child
    // order.
    Label(item->transform(), label, kCentre, {0, 4}, {108, 60}, fontSize, kInk);
    GameObject* lock = Node(item->transform(), "Lock", {1, 0}, {-6, 6}, {40, 40});
    AddImage(lock, "lock")->raycastTarget = false;
    // The lock starts hidden, so a copy looks open until its lock is switched on.
    lock->SetActive(false);
    return item;
}

// Builds the level screen and hands its parts to the menu. No level buttons are made here: the
// menu gets an empty content rectangle and two templates to copy into it.
void BuildLevelScreen(MenuBuild& b) {
    GameObject* screen = MenuPanel(b, "Levels", kCentre, {}, {});
    // The empty position and size are placeholders; the stretch that follows makes the panel fill
    // its parent.
    ui::RectOf(screen)->Stretch(0, 0, 0, 0);
    Transform* t = screen->transform();
    Label(t, "CHOOSE A LEVEL", kTop, {0, -28}, {520, 56}, 40, Color::white())->shadow = true;
    ui::Text* best = nullptr;
    b.menu->_freeModeButton = ModeButton(t, "FREE MODE", "button_blue", "badge_free", 90, nullptr);
    b.menu->_rampageButton = ModeButton(t, "RAMPAGE", "button_orange", "badge_rampage", -90, &best);
    GameObject* bestGo = best->gameObject();
    // The number is a child of the "Best" line and sits at its right end. Narrowing the line to
    // 120 below brings word and number together: "Best" keeps the left 60 and the number takes the
    // right 60.
    b.menu->_rampageKills = Label(bestGo->transform(), "0", {1, 0.5f}, {0, 0}, {60, 28}, 18, Color::white(),
                                  TextAnchor::MiddleRight, "body");
    best->text = "Best";
    best->alignment = TextAnchor::MiddleLeft;
    ui::RectOf(bestGo)->sizeDelta = {120, 28};

    // The list scrolls vertically between the mode buttons and the right edge.
    GameObject* list = Fill(t, "LevelList", 250, 24, 24, 100);
    AddImage(list, "panel_dark", Color(1, 1, 1, 0.55f), true);
    // The mask clips the rows to the list's frame while the taller content slides behind it.
    list->AddComponent<ui::RectMask>();
    auto* scroll = list->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    GameObject* content = Node(list->transform(), "Content", kTop, {0, 0}, {0, 0});
    ui::RectTransform* contentRect = ui::RectOf(content);
    // Anchored to both upper corners, the content takes its width from the list, while its height
    // comes from the fitter below.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    auto* grid = content->AddComponent<ui::GridLayoutGroup>();
    // Columns follow from the width: five need 5 x 112 + 4 x 14 + 2 x 18 = 652. A new cell size
    // must match the 112 used in LevelItem.
    grid->cellSize = {112, 112};
    grid->spacing = {14, 14};
    grid->padding = {18, 18, 18, 18};
    auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = contentRect;
    b.menu->_levelsParent = ui::RectOf(list);
    b.menu->_levelsContent = contentRect;
    GameObject* holder = GameObject::Create("LevelTemplates", t);
    holder->SetActive(false);
    b.menu->_levelItem = LevelItem(holder->transform(), "LevelItem", "", 44);
    GameObject* tutorial = LevelItem(holder->transform(), "TutorialItem", "", 15);  // the word fits its tile
    AddImage(Node(tutorial->transform(), "Badge", kTop, {0, -10}, {56, 56}), "badge_tutorial")
        ->raycastTarget = false;
    // Child 0 is the label LevelItem made first. The badge was added after the label and the lock,
    // so it does not disturb their places; the label moves down to -28 to sit under it.
    tutorial->transform()->GetChild(0)->GetComponent<ui::Text>()->text = "TUTORIAL";
    ui::RectOf(tutorial->transform()->GetChild(0)->gameObject())->anchoredPosition = {0, -28};
    tutorial->GetComponent<ui::Image>()->color = Color(1, 0.85f, 0.4f, 1);
    b.menu->_tutorialLevelItem = tutorial;
    b.menu->_levelScreen = screen->GetComponent<ui::CanvasGroup>();
}

// Shows the video player's frames in the preview once it has made its texture.
class PreviewTexture : public Component {
    TB_COMPONENT(PreviewTexture)
public:
    Ref<VideoPlayer> player;
    Ref<ui::RawImage> image;
    // Wraps the player's texture once and again only when the player has a different one or the
    // image has lost its own, instead of making a new wrapper every frame. Until the player has a
    // texture, nothing is touched.
    void LateUpdate() override {
        VideoPlayer* p = player;
        ui::RawImage* i = image;
        if (p && i && p->targetTexture && (!i->texture || shown_ != p->targetTexture.get())) {
            i->texture = ui::UiTexture::FromTexture(p->targetTexture);
            shown_ = p->targetTexture.get();
        }
    }

private:
    // Kept only to compare addresses; it is not read through and does not keep the texture alive.
    const void* shown_ = nullptr;
};

// Builds the gadget panel from b.gadgets, where entry 0 stands for taking none. Buttons and
// captions are stored for every entry, but videos and icons only from entry 1 on.
void BuildGadgetPanel(MenuBuild& b) {
    GameObject* overlay = MenuPanel(b, "GadgetPanel", kCentre, {}, {});
    ui::RectOf(overlay)->Stretch(0, 0, 0, 0);
    Solid(overlay, kDim);
    // Its first child slides in from the right.
    GameObject* box = Node(overlay->transform(), "Box", kCentre, {700, 0}, {900, 560});
    AddImage(box, "panel", Color::white(), true);
    Transform* t = box->transform();
    Label(t, "TAKE A GADGET?", kTop, {0, -22}, {820, 56}, 38, kInk);
    Label(t, "A gadget costs 1000 Credits for one level.", kTop, {0, -76}, {820, 30}, 20, kMuted,
          TextAnchor::MiddleCenter, "body");
    // Rows are 66 apart and 58 high, which leaves a gap of 8. Entry 0 sits at -120 and entry 3 at
    // -120 - 198 = -318.
    for (size_t i = 0; i < b.gadgets.size(); ++i) {
        GameObject* go =
            Node(t, b.gadgets[i].name.c_str(), {0, 1}, {36, -120 - 66 * static_cast<float>(i)}, {340, 58});
        b.menu->_gadgetButtons.emplace_back(
            AddImage(go, "button_white", MenuControl::kGadgetIdleColor, true));
        go->AddComponent<ui::Button>();
        AddImage(Node(go->transform(), "Icon", {0, 0.5f}, {8, 0}, {46, 46}), b.gadgets[i].icon)
            ->raycastTarget = false;
        Label(go->transform(), b.gadgets[i].name, {0, 0.5f}, {66, 0}, {260, 50}, 24, Color::white(),
              TextAnchor::MiddleLeft)
            ->shadow = true;
        // Pushed in the same pass as the button, so one index finds both.
        b.menu->_gadgetPlayText.push_back(b.gadgets[i].caption);
    }
    // The panel opens on no gadget, which the choice marks only when it changes.
    if (!b.menu->_gadgetButtons.empty()) b.menu->_gadgetButtons[0]->color = MenuControl::kNoGadgetColor;
    // The preview: child 0 the clip, child 1 the picture for no gadget, then the icon stand-in.
    GameObject* preview = Node(t, "Preview", {1, 1}, {-36, -120}, {420, 250});
    AddImage(preview, "panel_dark", Color::white(), true);
    GameObject* videoGo = Fill(preview->transform(), "Video", 8, 8, 8, 8);
    auto* raw = videoGo->AddComponent<ui::RawImage>();
    auto* player = videoGo->AddComponent<VideoPlayer>();
    // The component is added and then fetched again to set its second field; both fields must be
    // set, or LateUpdate does nothing.
    videoGo->AddComponent<PreviewTexture>()->player = player;
    videoGo->GetComponent<PreviewTexture>()->image = raw;
    // Video and icon start hidden and the cross stays visible, which matches a panel that opens on
    // no gadget.
    videoGo->SetActive(false);
    GameObject* none = Node(preview->transform(), "NoGadget", kCentre, {0, 0}, {140, 140});
    AddImage(none, "cross", Color(1, 1, 1, 0.9f));
    GameObject* icon = Node(preview->transform(), "GadgetIcon", kCentre, {0, 0}, {180, 180});
    b.menu->_previewPicture = AddImage(icon, "gadget_booster");
    icon->SetActive(false);
    b.menu->_previewWindow = preview->transform();
    b.menu->_videoPlayer = player;
    // Starts at 1, so gadget i has its video and icon at index i - 1, one less than its button and
    // caption.
    for (size_t i = 1; i < b.gadgets.size(); ++i) {
        const std::string& folder = b.gadgets[i].video;
        // A gadget whose folder is unnamed or absent still pushes a null clip. Skipping it would
        // shift every later video against its icon.
        const bool present = !folder.empty() && std::filesystem::is_directory(DataRoot::Resolve(folder));
        b.menu->_gadgetVideo.push_back(present ? VideoClip::LoadAsync(DataRoot::Resolve(folder)) : nullptr);
        b.menu->_gadgetIcons.push_back(b.gadgets[i].icon);
    }
    // The play button: child 0 the cost marker, then the caption.
    GameObject* play = Node(t, "Play", {1, 0}, {-36, 36}, {420, 110});
    b.menu->_gadgetPlay = AddImage(play, "button_white", MenuControl::kNoGadgetColor, true);
    play->AddComponent<ui::Button>();
    GameObject* cost = Node(play->transform(), "Cost", kTop, {0, 18}, {170, 40});
    AddImage(cost, "panel_dark", Color::white(), true);
    AddImage(Node(cost->transform(), "Coin", {0, 0.5f}, {8, 0}, {30, 30}), "coin");
    // The price is plain text here and in the line under the panel's title, so a change of price
    // has to reach both.
    Label(cost->transform(), "1,000", {1, 0.5f}, {-12, 0}, {120, 36}, 24, kSun, TextAnchor::MiddleRight);
    // Hidden at first because the panel opens on no gadget, which has no cost to show.
    cost->SetActive(false);
    // Starts with entry 0's caption, in step with the choice the panel opens on. The caption must
    // come after the cost marker, which has to stay child 0.
    b.menu->_gadgetPlayCaption = AddText(Fill(play->transform(), "Caption", 10, 6, 10, 0),
                                         b.gadgets.empty() ? "PLAY" : b.gadgets[0].caption, 34,
                                         Color::white(), TextAnchor::MiddleCenter, "display");
    b.menu->_gadgetPlayCaption->shadow = true;
    b.menu->_needGadget = overlay->GetComponent<ui::CanvasGroup>();
}

}  // namespace

// An empty gadget list is refused before anything is built, so a failure leaves no half-made
// screen behind. The two builders do not depend on each other, but both need b.menu to be set
// already.
bool BuildMenuLevels(MenuBuild& b, std::string& error) {
    if (b.gadgets.empty()) {
        error = "no gadget choices to offer";
        return false;
    }
    BuildLevelScreen(b);
    BuildGadgetPanel(b);
    return true;
}

}  // namespace tb::game
