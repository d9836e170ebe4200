// Development scene "physics-playground": the physics service on its own. Crates and balls rain onto
// a ramp and a floor, a trigger pad lights up while something rests on it, and a 12-link chain held
// by stiff joint drives swims in place with a travelling wave (as the shark's body does in water).

#include <cmath>
#include <memory>
#include <vector>

#include "app/dev_scene.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace tb::app {
namespace {

// Drops boxes and balls onto a floor and ramp, beside a chain that bends itself. Shapes share two
// meshes and are sized by their transforms; colliders and rigid bodies are added after the drawn
// object exists. Two components then work from physics callbacks: one counts colliders entering
// and leaving to pick a colour, the other gives each joint a new target every fixed step and
// leaves the joint's drive to turn the links. No body is moved directly once it is placed.
MaterialPtr Lit(Color c) {
    auto m = Material::Create("Tidebite/Lit");
    m->SetColor(c);
    return m;
}

// The size becomes the transform's scale, so meshes are expected at unit size, and collider sizes
// and joint anchors set later are in those scaled local units.
GameObject* Solid(const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position, Vector3 size,
                  Quaternion rotation = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    go->transform()->SetLocalScale(size);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Lights up while anything is inside it.
class GlowPad final : public Component {
    TB_COMPONENT(GlowPad)
public:
    // A count and not a flag: with two crates on the pad, one leaving takes it from 2 to 1 and the
    // pad stays lit.
    int inside = 0;
    void OnTriggerEnter(Collider*) override { Set(++inside); }
    void OnTriggerExit(Collider*) override { Set(--inside); }

private:
    void Set(int count) {
        if (auto* r = GetComponent<MeshRenderer>())
            r->material()->SetColor(count > 0 ? Color(1, 0.85f, 0.2f) : Color(0.3f, 0.3f, 0.35f));
    }
};

// Sends a wave down the chain's joints every fixed step.
class ChainWave final : public Component {
    TB_COMPONENT(ChainWave)
public:
    std::vector<Ref<ConfigurableJoint>> joints;
    void FixedUpdate() override {
        for (size_t i = 0; i < joints.size(); ++i)
            if (auto* j = joints[i].get()) {
                // Each joint swings 18 degrees either way and lags the one before by 0.6 radian.
                // Across twelve joints that is 11 * 0.6 = 6.6 radians, a little over one full wave
                // along the chain.
                float angle = 18.0f * std::sin(Time::fixedTime() * 4.0f - static_cast<float>(i) * 0.6f);
                // The joint takes its target rotation in the inverse sense, so the wanted bend is
                // inverted first.
                j->targetRotation = Quaternion::Inverse(Quaternion::Euler(0, angle, 0));
            }
    }
};

void BuildChain(MeshPtr cube) {
    auto material = Lit(Color(0.35f, 0.55f, 0.75f));
    auto* wave = GameObject::Create("chain")->AddComponent<ChainWave>();
    Rigidbody* previous = nullptr;
    // Thirteen links make twelve joints, as link 0 has nothing before it to join. Centres are 0.5
    // apart, the length of a link, so the ends meet.
    for (int i = 0; i <= 12; ++i) {
        GameObject* link = Solid("link", cube, material, {-3.0f + 0.5f * i, 3.0f, 6.0f}, {0.5f, 0.3f, 0.3f});
        link->AddComponent<BoxCollider>();
        auto* rb = link->AddComponent<Rigidbody>();
        // Masses run from 1 to 5 and start again, so the drives also have to cope with a link of 5
        // joined to a link of 1.
        rb->SetMass(1.0f + i % 5);
        rb->SetUseGravity(false);  // swimming: buoyancy carries it
        rb->SetDrag(1.0f);
        rb->SetAngularDrag(i == 0 ? 5.0f : 0.1f);
        if (previous) {
            auto* joint = link->AddComponent<ConfigurableJoint>();
            joint->SetConnectedBody(previous);
            joint->SetAnchor({-0.5f, 0, 0});  // local units: the box is scaled to 0.5 long
            joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
            joint->angularXDrive = joint->angularYZDrive = {5000, 100};
            wave->joints.push_back(joint);
        }
        previous = rb;
    }
}

void Build() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();

    MeshPtr cube = Primitives::Cube();
    MeshPtr ball = Primitives::Sphere(12, 8);
    // One unit thick and centred at -0.5, which puts the top at y = 0.
    Solid("floor", cube, Lit(Color(0.93f, 0.86f, 0.66f)), {0, -0.5f, 0}, {30, 1, 30})
        ->AddComponent<BoxCollider>();
    Solid("ramp", cube, Lit(Color(0.6f, 0.6f, 0.65f)), {-2, 1.2f, -1}, {8, 0.3f, 4},
          Quaternion::Euler(0, 0, -20))
        ->AddComponent<BoxCollider>();
    GameObject* pad = Solid("pad", cube, Lit(Color(0.3f, 0.3f, 0.35f)), {4.5f, 0.05f, -1}, {3, 0.1f, 3});
    auto* padTrigger = pad->AddComponent<BoxCollider>();
    padTrigger->SetIsTrigger(true);
    // In local units: 10 times the pad's height of 0.1 is 1, so the trigger reaches from -0.45 to
    // 0.55. As a trigger it holds nothing up; things rest on the floor inside it.
    padTrigger->SetSize({1, 10, 1});
    pad->AddComponent<GlowPad>();

    auto crateColour = Lit(Color(0.75f, 0.45f, 0.25f));
    auto ballColour = Lit(Color(0.85f, 0.25f, 0.3f));
    for (int n = 0; n < 60; ++n) {
        // Ten to a layer and six layers, 0.9 and 1.1 apart. Both gaps exceed the size of 0.6, so
        // nothing overlaps at the start.
        Vector3 p(-5.0f + 0.9f * (n % 10), 5.0f + 1.1f * (n / 10), -2.5f + 0.5f * (n % 4));
        // Every third one is a ball, which gives 20 balls and 40 crates.
        bool box = n % 3 != 0;
        GameObject* go = Solid(box ? "crate" : "ball", box ? cube : ball, box ? crateColour : ballColour, p,
                               Vector3::one() * 0.6f);
        if (box)
            go->AddComponent<BoxCollider>();
        else
            go->AddComponent<SphereCollider>();
        go->AddComponent<Rigidbody>()->SetMass(box ? 2.0f : 1.0f);
    }
    BuildChain(cube);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 7, -13});
    camObject->transform()->LookAt({0, 1, 2});
    camObject->AddComponent<Camera>()->fieldOfView = 55;
}

TB_DEV_SCENE("physics-playground", "crates and balls on a ramp, a trigger pad and a swimming driven chain",
             Build);

}  // namespace
}  // namespace tb::app
