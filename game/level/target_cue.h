#pragma once
// The marked person of a mission told apart by shape, not only by the colour of their clothes: a bobbing
// arrow above them while they are on screen, and a pointer at the screen's edge, turned towards them,
// while they are off screen or behind the camera. Both stay hidden when the mission has no marked
// person, once that person is eaten, and while the level is busy with its tour and introductions.

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace tb::game {

class QuestManager;

class TargetCue : public Component {
    TB_COMPONENT(TargetCue)
public:
    // ---- Scene data
    Ref<QuestManager> _quest;           // found through the level when none is wired
    Ref<ui::RectTransform> _area;       // a rectangle over the whole screen the cues are placed in
    Ref<ui::RectTransform> _marker;     // the arrow above the person, its pivot at the arrow's tip
    Ref<ui::RectTransform> _edge;       // the edge pointer, kept upright
    Ref<ui::RectTransform> _edgeArrow;  // the edge pointer's arrow, drawn pointing right at 0 degrees
    float _headHeight = 2.2f;           // metres above the person's feet the marker points at
    float _bobHeight = 12;              // canvas units
    float _bobSpeed = 1.4f;             // bobs a second
    float _edgeMargin = 64;             // canvas units between the pointer's centre and the edge

    // Where a cue goes for a point the camera sees at 'viewport' (x, y 0..1 from the bottom-left, z the
    // distance in front of the camera, negative behind it), inside an area of 'size' canvas units.
    struct Placement {
        bool onScreen = false;
        Vector2 position;  // canvas units from the area's bottom-left
        float angle = 0;   // degrees, counter-clockwise from pointing right: where the person is
    };
    static Placement Place(Vector3 viewport, Vector2 size, float margin);

    void LateUpdate() override;

private:
    void Hide();
};

}  // namespace tb::game
