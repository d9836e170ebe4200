#pragma once
// The in-house advertising card drawn with the interface toolkit: a full-screen backdrop that blocks
// the game beneath, a card with the game's name and a line of text, a bar that fills while the card
// runs, and a close button that counts down until the card may be closed.

#include <functional>

#include "engine/core/object.h"
#include "engine/platform/ads.h"

namespace tb::ui {
class Button;
class Image;
class Text;
}  // namespace tb::ui

namespace tb::ads {

class AdCardView final : public AdCardPresenter {
public:
    static constexpr int kSortingOrder = 1000;  // above every other canvas

    // 'onCloseRequested' runs when the player presses the close button (the mediation's RequestClose).
    explicit AdCardView(std::function<void()> onCloseRequested);
    ~AdCardView() override;

    void Open(const AdCard& card) override;
    void Update(const AdCard& card) override;
    void Close() override;

    // The card's root object while it is open (tests, screenshots); null otherwise.
    GameObject* root() const { return root_; }
    ui::Button* closeButton() const;
    ui::Text* message() const;
    float progress() const;  // 0 to 1, how far the card has run

private:
    void Build();

    std::function<void()> onCloseRequested_;
    Ref<GameObject> root_;
    Ref<ui::Text> message_;
    Ref<ui::Text> closeLabel_;
    Ref<ui::Image> progress_;
    Ref<ui::Button> close_;
};

}  // namespace tb::ads
