#include "game/level/target_cue.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/level/level_manager.h"
#include "game/level/quest_manager.h"
#include "game/world/npc.h"

namespace tb::game {

TargetCue::Placement TargetCue::Place(Vector3 viewport, Vector2 size, float margin) {
    const bool inFront = viewport.z > 0;
    if (inFront && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1)
        return {true, {viewport.x * size.x, viewport.y * size.y}, -90};
    // A point behind the camera projects mirrored through the centre. Turned back, its side is the way
    // the player has to turn, and it is pointed at from the lower half: behind, not overhead.
    Vector2 d{(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
    if (!inFront) d = {-d.x, -std::fabs(d.y)};
    if (d.magnitude() < 1e-3f) d = {0, -1};  // straight behind: point down, towards the camera's back
    const Vector2 half{Mathf::Max(size.x * 0.5f - margin, 1.0f), Mathf::Max(size.y * 0.5f - margin, 1.0f)};
    // Out along the direction until the first side of the inset rectangle.
    const float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
    const float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
    const float t = Mathf::Min(tx, ty);
    return {false, {size.x * 0.5f + d.x * t, size.y * 0.5f + d.y * t}, std::atan2(d.y, d.x) * Mathf::Rad2Deg};
}

void TargetCue::Hide() {
    for (ui::RectTransform* r : {_marker.get(), _edge.get()})
        if (r && r->gameObject()->activeSelf()) r->gameObject()->SetActive(false);
}

void TargetCue::LateUpdate() {
    LevelManager* level = LevelManager::_instance;
    if (!_quest && level) _quest = level->_quest;
    QuestManager* quest = _quest;
    NPC* person = quest ? quest->_uniqueNPC.get() : nullptr;
    Camera* camera = Camera::main();
    ui::RectTransform* area = _area;
    if (!person || !camera || !area || (level && level->_busy) || quest->finished || quest->_failed) {
        Hide();
        return;
    }
    const Vector3 head = person->transform()->position() + Vector3::up() * _headHeight;
    const Placement at = Place(camera->WorldToViewportPoint(head), area->rect().size(), _edgeMargin);
    if (ui::RectTransform* marker = _marker) {
        marker->gameObject()->SetActive(at.onScreen);
        const float bob = _bobHeight * (0.5f + 0.5f * std::sin(Time::time() * _bobSpeed * 2 * Mathf::PI));
        marker->anchoredPosition = at.position + Vector2(0, bob);
    }
    if (ui::RectTransform* edge = _edge) {
        edge->gameObject()->SetActive(!at.onScreen);
        edge->anchoredPosition = at.position;
        if (ui::RectTransform* arrow = _edgeArrow) {
            const float r = at.angle * Mathf::Deg2Rad;
            const float reach = 0.5f * edge->rect().size().x;
            arrow->anchoredPosition = Vector2(std::cos(r), std::sin(r)) * reach;
            arrow->transform()->SetLocalEulerAngles({0, 0, at.angle});
        }
    }
}

}  // namespace tb::game
