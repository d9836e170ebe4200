/*
 * Builds the advertising card as a tree of interface objects and keeps it in step with the AdCard
 * it is handed. The first Open builds the tree, and Open and Update then write the card's state
 * into the bar, the message and the close button. Pressing the button hides nothing by itself: it
 * calls back to the owner, which decides whether to call Close. Close destroys the tree, so the
 * next Open builds a new one.
 */
#include "engine/platform/ad_card_view.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

namespace tb::ads {
namespace {

using namespace tb::ui;

const Color kBackdrop = Color::FromRGBA8(0x0B, 0x1E, 0x3A, 0xEB);
const Color kInk = Color::FromRGBA8(0x1B, 0x2A, 0x4A);
const Color kSea = Color::FromRGBA8(0x2E, 0xC4, 0xE6);
const Color kTrack = Color::FromRGBA8(0xE4, 0xEE, 0xF7);
const Color kCoral = Color::FromRGBA8(0xFF, 0x6B, 0x5A);

// The card's shapes: the shipped atlas's sprite when it has one, else a white shape made here.
SpritePtr Shape(const char* name, bool round) {
    if (SpritePtr s = UiResources::GetSprite(name)) return s;
    // Adding a shape needs an atlas, so an empty one is installed when there is none.
    if (!UiResources::atlas()) UiResources::SetAtlas(std::make_shared<SpriteAtlas>());
    SpriteAtlas* atlas = UiResources::atlas();
    // The shapes are white so that the image's colour tints them. The sliced one has 32-pixel
    // borders, which leave 96 - 2 * 32 = 32 pixels in the middle to stretch while the corners keep
    // their size.
    if (round)
        atlas->Add(name, 64, 64, CirclePixels(64));
    else
        atlas->Add(name, 96, 96, RoundedRectPixels(96, 96, 28), {32, 32, 32, 32});
    return atlas->Find(name);
}

GameObject* Node(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectOf(go)->Place(anchor, position, size);
    return go;
}

Image* Panel(GameObject* go, Color color, const char* sprite = "ad_card_panel") {
    auto* image = go->AddComponent<Image>();
    image->sprite = Shape(sprite, false);
    image->type = Image::Type::Sliced;
    image->color = color;
    return image;
}

Text* Label(GameObject* go, std::string text, float size, Color color, const char* font) {
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->fontName = font;
    return t;
}

// An interstitial gets the same line throughout, while a rewarded card changes its line at the
// end: with a duration of 15 it still asks the player to watch at 10 seconds and reports the
// reward from 15.
std::string MessageFor(const AdCard& card) {
    if (card.format != AdFormat::Rewarded) return "Thanks for swimming with us!";
    return card.watchedToEnd() ? "Reward earned!" : "Watch to the end for your reward";
}

}  // namespace

AdCardView::AdCardView(std::function<void()> onCloseRequested)
    : onCloseRequested_(std::move(onCloseRequested)) {}

// The button's handler holds a bare pointer to this view, so the tree must go when the view does.
AdCardView::~AdCardView() {
    Close();
}

// Makes the fixed parts and keeps references to the ones that change. The message and the button's
// label start empty because Open calls Update straight afterwards.
void AdCardView::Build() {
    GameObject* root = GameObject::Create("AdCard");
    Object::DontDestroyOnLoad(root);  // a scene change while the card is up must not tear it down
    RectOf(root);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

    GameObject* backdrop = GameObject::Create("Backdrop", root->transform());
    RectOf(backdrop)->Stretch();
    auto* shade = backdrop->AddComponent<Image>();
    shade->color = kBackdrop;  // a plain colour; catches every pointer so the game below gets none

    GameObject* card = Node(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {680, 420});
    Panel(card, Color::white());
    Label(Node(card->transform(), "Title", {0.5f, 1}, {0, -70}, {600, 90}), "TIDEBITE", 72, kInk, "display");
    Label(Node(card->transform(), "Tagline", {0.5f, 1}, {0, -150}, {600, 50}),
          "Fifty missions. One hungry shark.", 30, kSea, "body");
    message_ =
        Label(Node(card->transform(), "Message", {0.5f, 0}, {0, 120}, {600, 50}), "", 28, kInk, "body");

    GameObject* track = Node(card->transform(), "Track", {0.5f, 0}, {0, 48}, {560, 28});
    Panel(track, kTrack);
    // The bar grows by its right anchor, so its rounded ends keep their shape at every length.
    GameObject* fill = GameObject::Create("Fill", track->transform());
    RectOf(fill)->Stretch(3, 3, 3, 3);
    // The fill starts with its right anchor at 0, an empty bar, inset by 3 on each side of the
    // track.
    RectOf(fill)->anchorMax = {0, 1};
    progress_ = Panel(fill, kSea);

    GameObject* closeGo = Node(card->transform(), "Close", {1, 1}, {-18, -18}, {72, 72});
    auto* knob = closeGo->AddComponent<Image>();
    knob->sprite = Shape("ad_card_close", true);
    knob->color = kCoral;
    auto* button = closeGo->AddComponent<Button>();
    button->onClick.AddListener([this] {
        if (onCloseRequested_) onCloseRequested_();
    });
    close_ = button;
    GameObject* labelGo = GameObject::Create("Label", closeGo->transform());
    RectOf(labelGo)->Stretch();
    closeLabel_ = Label(labelGo, "", 34, Color::white(), "display");
    root_ = root;
}

void AdCardView::Open(const AdCard& card) {
    if (!root_) Build();
    root_->SetActive(true);
    Update(card);
}

void AdCardView::Update(const AdCard& card) {
    if (!root_) return;
    // The anchor is the bar's length as a fraction of the track: 5 seconds of 20 give 0.25. A card
    // without a duration shows a full bar, which also avoids dividing by zero.
    if (Image* bar = progress_)
        RectOf(bar->gameObject())->anchorMax.x =
            card.duration > 0 ? Mathf::Clamp01(card.elapsed / card.duration) : 1;
    if (Text* m = message_) m->text = MessageFor(card);
    bool closable = card.closable();
    if (Button* b = close_) {
        // Once it may be closed, the button takes the selection, so a pad's or keyboard's submit closes it.
        if (closable && !b->interactable()) {
            // Runs just on the change to closable, so later updates don't pull back a selection
            // the player has moved. SetInteractable must come after this test, since it overwrites
            // the state being tested.
            if (auto* service = Engine::GetService<UiService>()) service->events().SetSelected(b);
        }
        b->SetInteractable(closable);
    }
    // Rounding up keeps the countdown at 1 or more until the X appears: closable after 5 seconds
    // with 3.2 gone leaves 1.8 and shows 2.
    if (Text* label = closeLabel_)
        label->text = closable ? "X" : fmt::format("{}", int(std::ceil(card.closableAfter - card.elapsed)));
}

ui::Button* AdCardView::closeButton() const {
    return close_;
}
ui::Text* AdCardView::message() const {
    return message_;
}
// Reads the fraction back from the bar's anchor, where Update stored it; there is no separate
// copy. Without a bar the answer is 0.
float AdCardView::progress() const {
    Image* bar = progress_;
    return bar ? RectOf(bar->gameObject())->anchorMax.x : 0;
}

// A second call, such as the destructor's after an ordinary close, finds root_ null and destroys
// nothing.
void AdCardView::Close() {
    if (GameObject* root = root_) Object::Destroy(root);
    root_ = nullptr;
}

}  // namespace tb::ads
