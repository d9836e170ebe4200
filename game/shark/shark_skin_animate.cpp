/*
 * Dresses the shark's body by the name of its shared material. UpdateSkinChanges reacts to a new
 * material: it toggles the extra models, sets the skin shapes and picks an emission mode. Update
 * then animates that mode and the gills from the game time. The two share _animateType and
 * _pingPongSpeed, so the last skin change steers the frames after it.
 */
#include "game/shark/shark_skin_animate.h"

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace tb::game {

namespace {
constexpr const char* kExtraNames[3] = {"SharkTopus", "PSOne", "Chained"};

// Bodies without the skin shapes (stand-ins) simply show no shape.
void SetShape(SkinnedMeshRenderer* body, int shape, float weight) {
    if (body->sharedMesh && shape < body->sharedMesh->blendShapeCount())
        body->SetBlendShapeWeight(shape, weight);
}
}  // namespace

float SharkSkinAnimate::PingPong(float x) {
    // fmod keeps the sign of x, so 2 is added and the remainder taken again: x = -0.5 gives m =
    // 1.5 and a result of 0.5.
    const float m = std::fmod(std::fmod(x, 2.0f) + 2.0f, 2.0f);
    return 1 - std::fabs(m - 1);
}

void SharkSkinAnimate::Awake() {
    if (!_renderer) _renderer = gameObject()->GetComponent<SkinnedMeshRenderer>();
    FindExtras();
}

void SharkSkinAnimate::FindExtras() {
    Transform* parent = transform()->parent();
    for (int i = 0; i < 3; ++i) {
        // A filled slot is kept, so repeated calls search only for models that are still absent.
        if (_extras[size_t(i)]) continue;
        Transform* found = transform()->Find(kExtraNames[i]);
        if (!found && parent) found = parent->Find(kExtraNames[i]);
        if (found && found != transform()) _extras[size_t(i)] = found->gameObject();
    }
}

void SharkSkinAnimate::UpdateSkinChanges() {
    SkinnedMeshRenderer* body = _renderer;
    if (!body || !body->sharedMaterial()) return;
    FindExtras();
    const MaterialPtr material = body->sharedMaterial();
    const std::string& n = material->name();
    auto show = [&](int extra, bool on) {
        if (GameObject* go = _extras[size_t(extra)]) go->SetActive(on);
    };
    show(SharkTopusModel, n == "SharkTopus");
    show(ChainedModel, n == "Chained");
    const bool blocky = n == "PSOne";
    show(PSOneBody, blocky);
    if (GameObject* go = _extras[PSOneBody]; go && blocky)
        if (auto* r = go->GetComponent<SkinnedMeshRenderer>()) r->SetSharedMaterial(material);
    // Only the renderer goes off, so this component keeps updating while the PSOneBody model
    // stands in.
    body->SetEnabled(!blocky);
    SetShape(body, kSharkTopusShape, n == "SharkTopus" ? 100.0f : 0.0f);
    SetShape(body, kTigerShape, n == "Tiger" ? 100.0f : 0.0f);
    // Other names keep the last type: a skin with an emission map picks up the pulse it left.
    if (n == "Glow" || n == "Lava") {
        _animateType = n == "Glow" ? 1 : 2;
        _pingPongSpeed = 0.8f;
    }
    if (n == "Zappy") _animateType = 3;
}

void SharkSkinAnimate::Update() {
    SkinnedMeshRenderer* body = _renderer;
    if (!body) return;
    const float now = Time::time();
    _pingPong = PingPong(now * _pingPongSpeed);
    if (const MaterialPtr& material = body->sharedMaterial()) {
        if (_animateType == 1) material->SetFloat("_EmissionStrength", 1.3f + 1.2f * _pingPong);
        if (_animateType == 2) material->SetFloat("_EmissionStrength", 4 + 2 * _pingPong);
        // Here _pingPongSpeed is a due time: at now = 10 a draw of 0.1 holds the next change until
        // after 10.1.
        if (_animateType == 3 && now > _pingPongSpeed) {
            _pingPongSpeed = now + Random::Range(0.05f, 0.15f);
            material->SetFloat("_EmissionStrength", Random::Range(0.5f, 1.2f));
        }
    }
    _gill = PingPong(now * _gillSpeed);
    SetShape(body, kGillsShape, _gillCurve.Evaluate(_gill) * 80);
}

}  // namespace tb::game
