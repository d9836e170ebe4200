#pragma once
// The scripted shark of the shark intro: a copy of the shark's model that leaps out of the sea in
// an arc while its clip whips the tail. While it plays, the player's shark keeps out of sight.

#include <vector>

#include "engine/core/object.h"

namespace tb {
class Renderer;
}

namespace tb::game {

class IntroDouble : public Component {
    TB_COMPONENT(IntroDouble)
public:
    Ref<GameObject> player;
    float height = 2.4f;   // top of the leap above the start, metres
    float seconds = 1.1f;  // time to leave the water and fall back
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float _t = 0;
    std::vector<Ref<Renderer>> _hidden;  // only what this hid comes back
    void Show(bool on);
};

}  // namespace tb::game
