/*
 * Builds the options screen as a tree of UI objects under one root and ties the desktop controls
 * to their stored values. BuildOptionsScreen first lets FillContent load texts, pictures and
 * presets, then lays out the two pages and the preview, and last selects option 0 and applies the
 * options. Both pages share one list of descriptions: game options come first and desktop rows
 * start at kOptionCount, in table order, so FillContent, BuildDesktopPage and ShowOptionsPage have
 * to agree on that index. Callbacks hold a Ref to the screen or label and test it before use,
 * since a click may come after the object is gone.
 */
#include "game/scenes/menu_options_screen.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "engine/core/data_root.h"
#include "engine/render/display.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "game/foundation/stored_keys.h"
#include "game/scenes/ui_kit.h"
#include "game/settings/menu_option_texts.h"
#include "game/settings/options_data.h"

namespace tb::game {
namespace {

using namespace ui_kit;
using ui::TextAnchor;

constexpr Vector2 kPanelSize{1220, 700};
// Fourteen rows fit: the last starts at 136 + 13 * 38 = 630 and, 36 high, ends at 666 inside the
// 700 high panel. A fifteenth would end at 704, past the edge.
constexpr float kRowsTop = 136, kRowStep = 38, kRowWidth = 650, kControlWidth = 230;
constexpr const char* kPreviewFolder = "assets/previews";

// Indexed by option number, the same index BuildGamePage uses for OptionList() and _labels, so the
// order here must follow the order there.
const char* const kRowLabels[kOptionCount] = {
    "Resolution",     "Frame rate",      "Texture quality",    "Shadows",       "Water quality",
    "Caustics",       "Level of detail", "Wet effects",        "Anti-aliasing", "Ambient occlusion",
    "Depth of field", "Display size",    "Camera sensitivity", "Gore",
};

// The desktop settings: each is read where it acts (the window, the sound, the input, the text),
// so storing a new value is all a change needs, apart from the window mode.
struct DesktopRow {
    const char* option;  // as options.json names it
    const char* label;
    // A reference, so the setting must outlive the table; StoreDesktop also compares its address
    // to recognise the window mode.
    const StoredInt& stored;
    // Pairs of stored value and shown name, in the order a click steps through them.
    std::vector<std::pair<int, const char*>> choices;  // empty: a slider over the stored range
};

// The table is static because the listeners of BuildDesktopPage keep references to its rows for as
// long as the screen lives. A row's place here sets both its line on the page and its description
// index, so moving a row moves both together.
const std::vector<DesktopRow>& DesktopRows() {
    using namespace StoredInts;
    const std::vector<std::pair<int, const char*>> offOn = {{0, "Off"}, {1, "On"}};
    static const std::vector<DesktopRow> rows = {
        {"WindowMode", "Window", WindowMode, {{0, "Windowed"}, {1, "Borderless"}, {2, "Fullscreen"}}},
        {"VSync", "Vertical sync", VSync, offOn},
        {"FrameCap",
         "Frame cap",
         FrameCap,
         {{0, "None"}, {30, "30"}, {60, "60"}, {120, "120"}, {144, "144"}, {240, "240"}}},
        {"PauseOnFocusLoss", "Pause when switched away", PauseOnFocusLoss, offOn},
        {"MuteOnFocusLoss", "Mute when switched away", MuteOnFocusLoss, offOn},
        {"MasterVolume", "Volume", MasterVolume, {}},
        {"MusicVolume", "Music", MusicVolume, {}},
        {"EffectsVolume", "Sound effects", EffectsVolume, {}},
        {"TextSize", "Text size", TextSize, {}},
        {"Captions", "Captions", Captions, offOn},
        {"MouseSensitivity", "Mouse sensitivity", MouseSensitivity, {}},
        {"MouseInvertY", "Invert mouse", MouseInvertY, offOn},
        {"PadSensitivity", "Pad sensitivity", PadSensitivity, {}},
        {"PadInvertY", "Invert pad", PadInvertY, offOn},
    };
    return rows;
}

// Null when the value is not among the choices, as for a frame cap of 75; the caller then has to
// show something else.
const char* ChoiceName(const DesktopRow& row, int value) {
    for (auto& [v, name] : row.choices)
        if (v == value) return name;
    return nullptr;
}

// Steps to the following choice and wraps at the end: for a frame cap of 240, at index 5 of 6, (5
// + 1) % 6 gives index 0, "None". A value that is not listed goes to the first choice. The row
// must have choices, because front() on an empty vector is undefined.
int NextChoice(const DesktopRow& row, int value) {
    for (size_t i = 0; i < row.choices.size(); ++i)
        if (row.choices[i].first == value) return row.choices[(i + 1) % row.choices.size()].first;
    return row.choices.front().first;
}

void StoreDesktop(const DesktopRow& row, int value) {
    StoredSettings::SetInt(row.stored.key, value);
    // Only the window mode needs a push to take effect. It is read back from the store, so the
    // window follows what was stored, and it is left alone while no display is open or rendering
    // is offscreen.
    if (&row.stored == &StoredInts::WindowMode && Display::isOpen() && !Display::offscreen())
        Display::SetWindowMode(static_cast<WindowMode>(ReadStoredInt(StoredInts::WindowMode)));
}

// A row: its name on the left, a transparent press area that shows its description, and the
// control on the right.
GameObject* Row(Transform* page, int index, const char* label, std::function<void()> describe) {
    // The anchor is the page's top left corner and y grows upwards, hence the minus: row 2 lies at
    // -(136 + 2 * 38) = -212.
    GameObject* row = Node(page, label, {0, 1}, {30, -(kRowsTop + kRowStep * float(index))}, {kRowWidth, 36});
    // Even rows are tinted for striping; odd ones still get a fill, with alpha 0, so that both
    // kinds are built alike under the button.
    Solid(row, Color(1, 1, 1, index % 2 ? 0.0f : 0.18f));
    row->AddComponent<ui::Button>()->onClick.AddListener(std::move(describe));
    Label(row->transform(), label, {0, 0.5f}, {12, 0}, {kRowWidth - kControlWidth - 24, 34}, 20, kInk,
          TextAnchor::MiddleLeft, "body");
    return row;
}

// Returns the text inside the button, not the button, since callers keep the label to update it.
// 'click' may be null when the listener is added later.
ui::Text* CycleButton(Transform* row, std::function<void()> click) {
    ui::Button* b =
        TextButton(row, "Cycle", "button_blue", {1, 0.5f}, {-4, 0}, {kControlWidth, 34}, std::move(click));
    // Relies on TextButton making its label the first child.
    ui::Text* label = b->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>();
    label->fontSize = 19;
    return label;
}

// A slider with its own readout on the right of the row; the readout is the row's value label.
ui::Slider* SliderControl(Transform* row, ui::Text*& readout) {
    // The readout takes 80 units plus a margin of 4 at the right edge, so the slider is shifted by
    // 84 and narrowed to 230 - 84 = 146.
    ui::Slider* slider = SliderBar(row, {1, 0.5f}, {-84, 0}, kControlWidth - 84, 0, 1, 34);
    readout = Label(row, "", {1, 0.5f}, {-4, 0}, {80, 34}, 20, kInk, TextAnchor::MiddleRight);
    return slider;
}

// Lays out the controls and hands their labels and sliders to the screen, without reading or
// storing a value. An option with a 'next' function becomes a cycling button, the others a slider
// with a readout.
void BuildGamePage(MenuOptionTexts* screen, Transform* page) {
    Ref<MenuOptionTexts> ref = screen;
    for (int i = 0; i < kOptionCount; ++i) {
        GameObject* row = Row(page, i, kRowLabels[i], [ref, i] {
            if (MenuOptionTexts* s = ref) s->LoadOptionDescription(i);
        });
        const OptionEntry& entry = OptionList()[size_t(i)];
        if (entry.next) {
            screen->_labels[size_t(i)] = CycleButton(row->transform(), nullptr);  // wired on the first frame
            continue;
        }
        ui::Text* readout = nullptr;
        ui::Slider* slider = SliderControl(row->transform(), readout);
        screen->_labels[size_t(i)] = readout;
        // These three options have a slider member of their own on the screen; a new slider option
        // needs one as well, or the screen gets only its readout.
        if (i == OptionIndex::Resolution) screen->ResolutionSlider = slider;
        if (i == OptionIndex::HUDScale) screen->HUDScaleSlider = slider;
        if (i == OptionIndex::Sensitivity) screen->SensitivitySlider = slider;
    }
}

// Unlike the game page, this one wires its controls itself: each reads its starting value from the
// store and writes changes back through StoreDesktop.
void BuildDesktopPage(MenuOptionTexts* screen, Transform* page) {
    Ref<MenuOptionTexts> ref = screen;
    const auto& rows = DesktopRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DesktopRow& d = rows[i];
        // Desktop texts follow the game ones: the frame cap, row 2, uses entry 14 + 2 = 16.
        const int description = kOptionCount + int(i);
        GameObject* row = Row(page, int(i), d.label, [ref, description] {
            if (MenuOptionTexts* s = ref) s->LoadOptionDescription(description);
        });
        const int value = ReadStoredInt(d.stored);
        if (!d.choices.empty()) {
            ui::Text* label = CycleButton(row->transform(), nullptr);
            const char* name = ChoiceName(d, value);
            // A stored value outside the choices is shown as its number until a click brings it
            // back into the list.
            label->text = name ? name : std::to_string(value);
            Ref<ui::Text> text = label;
            // Added after the button exists because the listener needs its label. Capturing 'd' by
            // reference is fine, as it points into the static table.
            label->gameObject()->GetComponentInParent<ui::Button>()->onClick.AddListener(
                [&d, text, ref, description] {
                    // Starts from the stored value at the moment of the click, so a change made
                    // elsewhere is not overwritten from an old copy. NextChoice returns a listed
                    // value, so ChoiceName finds a name for it.
                    const int next = NextChoice(d, ReadStoredInt(d.stored));
                    StoreDesktop(d, next);
                    if (ui::Text* t = text) t->text = ChoiceName(d, next);
                    if (MenuOptionTexts* s = ref) s->LoadOptionDescription(description);
                });
            continue;
        }
        ui::Text* readout = nullptr;
        ui::Slider* slider = SliderControl(row->transform(), readout);
        // Range first, then the value without notifying, and the listener last, so showing the
        // stored value does not write it back.
        slider->SetRange(float(d.stored.min), float(d.stored.max));
        slider->SetValueWithoutNotify(float(value));
        readout->text = fmt::format("{}%", value);
        Ref<ui::Text> text = readout;
        slider->onValueChanged.AddListener([&d, text](float v) {
            // The fraction is cut off the same way here and in the readout: 57.9 is stored as 57
            // and shown as "57%".
            StoreDesktop(d, int(v));
            if (ui::Text* t = text) t->text = fmt::format("{}%", int(v));
        });
    }
}

// The preview picture with its two overlays: the frame rates, and four display-scale samples.
void BuildPreview(MenuOptionTexts* screen, Transform* panel) {
    // ShowOptionsPage finds this frame by name directly under the panel, so both names have to
    // change together.
    GameObject* frame = Node(panel, "PreviewFrame", {1, 1}, {-30, -kRowsTop}, {500, 290});
    AddImage(frame, "panel_dark", Color::white(), true);
    GameObject* picture = Fill(frame->transform(), "Preview", 10, 10, 10, 10);
    auto* image = picture->AddComponent<ui::Image>();
    image->preserveAspect = true;
    screen->_previewUI = image;
    GameObject* rates = Node(picture->transform(), "FrameRates", {0.5f, 0}, {0, 12}, {460, 48});
    Solid(rates, kDim);
    Label(rates->transform(), "30      45      60 FPS", Vector2{0.5f, 0.5f}, {0, 0}, {440, 44}, 26, kSun);
    GameObject* samples = Node(picture->transform(), "ScaleSamples", {0.5f, 0}, {0, 20}, {460, 110});
    const char* icons[] = {"button_bite", "button_jump", "button_gadget", "button_round"};
    // The four samples are centred on the middle: x is -165, -55, 55 and 165, which leaves gaps of
    // 30 between icons 80 wide.
    for (int k = 0; k < 4; ++k)
        AddImage(
            Node(samples->transform(), icons[k], {0.5f, 0.5f}, {-165.0f + 110.0f * float(k), 0}, {80, 80}),
            icons[k]);
    rates->SetActive(false);
    samples->SetActive(false);

    // Sits 10 below the 290 high picture. It is a sibling of the frame, not its child, so it stays
    // visible when the desktop page hides the picture.
    GameObject* box = Node(panel, "Description", {1, 1}, {-30, -(kRowsTop + 300)}, {500, 100});
    AddImage(box, "panel_sand", Color::white(), true);
    screen->_descriptionCanvas = ui::RectOf(box);
    ui::Text* text =
        AddText(Fill(box->transform(), "Text", 18, 10, 18, 10), "", 19, kInk, TextAnchor::UpperLeft);
    screen->_descriptionTxt = text;
}

// Stops at the first failure, returning false with what was added so far still in place; the
// caller drops it all by destroying the root.
bool FillContent(MenuOptionTexts* screen, GameObject* root, std::string& error) {
    OptionsData data;
    if (!LoadOptionsData(data, error)) return false;
    ui::SpriteAtlas previews = ui::SpriteAtlas::LoadFolder(DataRoot::Resolve(kPreviewFolder), 1024);
    // Reports a missing picture through 'error' and returns null, so each use has to test the
    // result.
    auto picture = [&](const std::string& name, const std::string& field) -> ui::SpritePtr {
        ui::SpritePtr sprite = previews.Find(name);
        if (!sprite)
            error =
                fmt::format("{}: {}: no picture {}/{}.png", kOptionsDataPath, field, kPreviewFolder, name);
        return sprite;
    };
    for (size_t i = 0; i < data.descriptions.size(); ++i) {
        const OptionDescriptionData& d = data.descriptions[i];
        // Text and picture are added in pairs, which keeps both lists on the same index.
        screen->_optionDescriptions.push_back({d.text, d.height});
        screen->_optionPreviews.push_back(
            picture(d.preview, fmt::format("descriptions ({}).preview", d.option)));
        if (!screen->_optionPreviews.back()) return false;
    }
    screen->_frameRatePreview = picture(data.frameRatePreview, "frameRatePreview");
    if (!screen->_frameRatePreview) return false;
    // Goes by the table's order and looks each entry up by its option name, so the order in the
    // data file does not matter. The null picture keeps the two lists equally long.
    for (const DesktopRow& row : DesktopRows()) {
        auto it = std::find_if(data.desktop.begin(), data.desktop.end(),
                               [&](const OptionDescriptionData& d) { return d.option == row.option; });
        if (it == data.desktop.end()) {
            error = fmt::format("{}: desktop: no entry for {}", kOptionsDataPath, row.option);
            return false;
        }
        screen->_optionDescriptions.push_back({it->text, it->height});
        screen->_optionPreviews.push_back(nullptr);
    }
    // The presets are objects of their own, named as their button shows them, and never stored.
    GameObject* presets = GameObject::Create("Presets", root->transform());
    presets->SetActive(false);
    for (const OptionsPresetData& p : data.presets) {
        auto* preset = GameObject::Create(p.name, presets->transform())->AddComponent<MenuOptions>();
        // The option list gives the member that option i is kept in, so values[i] lands in the
        // matching field. Options that a preset does not carry keep the value the new component
        // came with.
        for (int i = 0; i < kOptionCount; ++i)
            if (PresetCarries(i)) preset->*OptionList()[size_t(i)].field = p.values[size_t(i)];
        screen->_presets.emplace_back(preset);
    }
    return true;
}

}  // namespace

MenuOptionTexts* BuildOptionsScreen(Transform* parent, std::function<void()> onBack, std::string& error) {
    GameObject* root = Node(parent, "OptionsScreen", {0.5f, 0.5f}, {0, 0}, kPanelSize);
    AddImage(root, "panel", Color::white(), true);
    auto* screen = root->AddComponent<MenuOptionTexts>();
    // Comes before any control is made, so a content error leaves nothing behind but the root,
    // which goes together with its component and presets.
    if (!FillContent(screen, root, error)) {
        Object::Destroy(root);
        return nullptr;
    }
    Transform* panel = root->transform();
    Label(panel, "OPTIONS", {0, 1}, {30, -22}, {300, 56}, 40, kInk, TextAnchor::MiddleLeft);
    GameObject* game = Fill(panel, "GamePage");
    GameObject* desktop = Fill(panel, "DesktopPage");
    BuildGamePage(screen, game->transform());
    BuildDesktopPage(screen, desktop->transform());
    desktop->SetActive(false);
    Ref<MenuOptionTexts> ref = screen;
    // The tabs end at 82 + 44 = 126, 10 above the first row. Their object names are what
    // ShowOptionsPage searches for.
    TextButton(panel, "GAME", "button_green", {0, 1}, {30, -82}, {200, 44},
               [ref] { ShowOptionsPage(ref, false); });
    TextButton(panel, "DESKTOP", "button_grey", {0, 1}, {240, -82}, {200, 44},
               [ref] { ShowOptionsPage(ref, true); });
    // A child of the game page, so it disappears with it when the desktop page is shown.
    ui::Button* preset =
        TextButton(game->transform(), "Preset", "button_orange", {1, 1}, {-30, -24}, {500, 56}, nullptr);
    screen->_presetText = preset->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>();
    BuildPreview(screen, panel);
    if (onBack) TextButton(panel, "BACK", "button_blue", {1, 0}, {-30, 14}, {220, 60}, std::move(onBack));
    // Has to follow BuildPreview, which gives the screen its picture and description text.
    screen->LoadOptionDescription(0);
    MenuOptions::RefreshOptions();
    return screen;
}

// Works by object name under the root and skips what it does not find. Comparing the first letter
// with 'desktop' picks the side: for true, "DesktopPage" gives true == true and is shown, while
// "GamePage" gives false == true and is hidden. The tab colours follow the same test.
void ShowOptionsPage(MenuOptionTexts* screen, bool desktop) {
    if (!screen) return;
    Transform* root = screen->transform();
    for (const char* name : {"GamePage", "DesktopPage"})
        if (Transform* page = root->Find(name)) page->gameObject()->SetActive((name[0] == 'D') == desktop);
    for (const char* tab : {"GAME", "DESKTOP"})
        if (Transform* t = root->Find(tab))
            if (auto* img = t->gameObject()->GetComponent<ui::Image>())
                img->sprite =
                    ui::UiResources::GetSprite((tab[0] == 'D') == desktop ? "button_green" : "button_grey");
    // The desktop settings have no pictures to show.
    if (Transform* frame = root->Find("PreviewFrame")) frame->gameObject()->SetActive(!desktop);
    screen->LoadOptionDescription(desktop ? kOptionCount : 0);
}

}  // namespace tb::game
