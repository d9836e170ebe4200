#pragma once
// A panel that fades in and out on its canvas group. The level's cover, the captions of the
// introductions and the display's groups all use it; sequences wait on isShowing() and isFaded().

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/canvas.h"

namespace tb::game {

class UIFader : public Component {
    TB_COMPONENT(UIFader)
public:
    float time = 5;              // fraction of the remaining distance covered per second, before clamping
    bool forceInteract = false;  // clickable even while fading out
    bool fade = false;           // the target: true hidden, false shown
    bool slowFade = false;       // start from the opposite of the target, so the scene opens with a fade
    bool blink = false;          // flip the target whenever it is reached
    Ref<ui::CanvasGroup> cg;
    bool _useDeltaTime = false;  // scaled time (true) or unscaled (false)

    void Awake() override;
    void Update() override;

    void SetFade(bool fades, bool instant);
    // Shown and settled; snaps the alpha to 1.
    bool isShowing();
    // Hidden and settled; snaps the alpha to 0.
    bool isFaded();
    float alpha() const;
    void SetAlpha(float a);
};

// Waits (polled once a frame) until the panel is showing, or faded; a panel that is gone ends the wait.
tb::detail::WaitAwaiter WaitUntilShowing(UIFader* fader);
tb::detail::WaitAwaiter WaitUntilFaded(UIFader* fader);

}  // namespace tb::game
