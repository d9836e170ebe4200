#include "game/shark/shark_template.h"

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/shark/sensors.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

namespace {

// The armature's rest frame in the world: nose forward, right side right, back up.
const Quaternion kArmatureUpright = Quaternion::Euler(-90, -90, 0);

GameObject* Child(GameObject* parent, const char* name, Vector3 localPosition, int layer) {
    GameObject* go = parent->isTemplate() ? GameObject::CreateTemplate(name) : GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(localPosition);
    go->SetLayer(layer);
    return go;
}

void AddLinkCollider(GameObject* go, const SharkLinkSpec& s) {
    if (s.fin) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({s.length * 0.6f, s.radius * 2, s.length});
        box->SetCenter({-s.length * 0.2f, 0, s.length * 0.4f});
        return;
    }
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetRadius(s.radius);
    capsule->SetHeight(Mathf::Max(s.length, 2 * s.radius));
    // Head links reach forward from their pivot, tail links backward.
    float along = s.localPosition.x >= 0 ? s.length * 0.5f : -s.length * 0.5f;
    capsule->SetCenter({along, 0, 0});
    capsule->SetFriction(0.8f);
}

void AddStandInMesh(GameObject* go, const SharkLinkSpec& s, const MaterialPtr& skin) {
    GameObject* vis = Child(go, "Mesh", {}, go->layer());
    float along = s.fin ? 0 : (s.localPosition.x >= 0 ? s.length * 0.5f : -s.length * 0.5f);
    vis->transform()->SetLocalPosition(s.fin ? Vector3(-s.length * 0.2f, 0, s.length * 0.4f) : Vector3(along, 0, 0));
    vis->transform()->SetLocalScale(s.fin ? Vector3(s.length * 0.6f, s.radius * 2, s.length)
                                           : Vector3(Mathf::Max(s.length, 2 * s.radius) * 1.15f, s.radius * 2,
                                                     s.radius * 1.9f));
    vis->AddComponent<MeshFilter>()->sharedMesh = Primitives::Sphere(16, 10);
    vis->AddComponent<MeshRenderer>()->SetSharedMaterial(skin);
}

void ConfigureJoint(ConfigurableJoint* joint, Rigidbody* parent, const SharkLinkSpec& s) {
    joint->SetConnectedBody(parent);
    joint->SetAxis({1, 0, 0});
    joint->SetSecondaryAxis({0, 1, 0});
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Limited;
    joint->lowAngularXLimit = -s.twist;
    joint->highAngularXLimit = s.twist;
    joint->angularYLimit = s.swingY;
    joint->angularZLimit = s.swingZ;
}

}  // namespace

const std::vector<SharkLinkSpec>& SharkLinks() {
    static const std::vector<SharkLinkSpec> links = {
        {"b_Neck_00", -1, {0.55f, 0, 0}, 0.72f, 0.60f, 0.24f, 4, 12, 18, false},
        {"b_Neck_01", 0, {0.60f, 0, 0}, 0.66f, 0.70f, 0.21f, 4, 12, 18, false},
        {"b_Head", 1, {0.70f, 0, 0}, 0.52f, 1.10f, 0.18f, 4, 15, 20, false},
        {"b_Tail_00", -1, {-0.60f, 0, 0}, 0.56f, 0.55f, 0.21f, 12, 15, 30, false},
        {"b_Tail_01", 3, {-0.55f, 0, 0}, 0.46f, 0.55f, 0.165f, 12, 15, 30, false},
        {"b_Tail_02", 4, {-0.55f, 0, 0}, 0.36f, 0.55f, 0.135f, 12, 15, 30, false},
        {"b_Tail_03", 5, {-0.55f, 0, 0}, 0.27f, 0.55f, 0.105f, 12, 15, 30, false},
        {"b_Tail_04", 6, {-0.50f, 0, 0}, 0.19f, 0.50f, 0.075f, 12, 15, 30, false},
        {"b_Tail_05", 7, {-0.50f, 0, 0}, 0.12f, 0.40f, 0.06f, 12, 15, 30, false},
        {"b_Fin_Pectoral_L", -1, {0.55f, -0.55f, -0.30f}, 0.06f, 0.90f, 0.045f, 10, 20, 20, true},
        {"b_Fin_Pectoral_R", -1, {0.55f, 0.55f, -0.30f}, 0.06f, 0.90f, 0.045f, 10, 20, 20, true},
        {"b_Fin_Dorsal", -1, {-0.05f, 0, 0.70f}, 0.06f, 0.90f, 0.045f, 10, 15, 15, true},
        {"b_Fin_Tail", 8, {-0.30f, 0, 0}, 0.05f, 1.20f, 0.045f, 10, 15, 15, true},
    };
    return links;
}

Quaternion SharkPivotRotation() { return kArmatureUpright * Quaternion::Inverse(Quaternion::Euler(0, 0, -180)); }

GameObject* BuildShark(const SharkBuildOptions& options) {
    const int sharkLayer = Layers::NameToLayer("Shark");
    GameObject* root = options.asTemplate ? GameObject::CreateTemplate(options.name) : GameObject::Create(options.name);
    root->SetLayer(sharkLayer);
    // Built inactive so that every component wakes with its references already wired.
    root->SetActive(false);
    GameObject* pivot = Child(root, "Pivot", {}, sharkLayer);
    pivot->transform()->SetLocalRotation(SharkPivotRotation());
    GameObject* armatureGo = Child(pivot, "Armature", {}, sharkLayer);
    armatureGo->transform()->SetLocalEulerAngles({0, 0, -180});
    auto* armature = armatureGo->AddComponent<Rigidbody>();
    armature->SetMass(1.0f);
    armature->SetUseGravity(false);
    armature->SetMaxAngularVelocity(10);
    {
        auto* chest = armatureGo->AddComponent<CapsuleCollider>();
        chest->SetDirection(0);
        chest->SetRadius(0.72f);
        chest->SetHeight(1.9f);
        chest->SetFriction(0.8f);
    }

    MaterialPtr skin;
    if (options.visuals) {
        skin = Material::Create("Tidebite/Lit", "SharkStandIn");
        skin->SetColor({0.47f, 0.56f, 0.66f, 1});
    }

    // The physical chain.
    const auto& specs = SharkLinks();
    std::vector<GameObject*> links;
    std::vector<Ref<ConfigurableJoint>> joints;
    for (const SharkLinkSpec& s : specs) {
        GameObject* parent = s.parent < 0 ? armatureGo : links[static_cast<size_t>(s.parent)];
        GameObject* go = Child(parent, s.name, s.localPosition, sharkLayer);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(s.mass);
        AddLinkCollider(go, s);
        auto* joint = go->AddComponent<ConfigurableJoint>();
        ConfigureJoint(joint, parent->GetComponent<Rigidbody>(), s);
        if (options.visuals) AddStandInMesh(go, s, skin);
        links.push_back(go);
        joints.emplace_back(joint);
    }
    if (options.visuals) AddStandInMesh(armatureGo, {"b_Chest", -1, {}, 0.74f, 1.5f, 1, 0, 0, 0, false}, skin);

    // Jaws hang under the head; the animation opens them, they carry no body.
    GameObject* head = links[2];
    GameObject* jawLower = Child(head, "b_Jaw_Lower", {0.35f, 0, -0.25f}, sharkLayer);
    GameObject* jawUpper = Child(head, "b_Jaw_Upper", {0.35f, 0, 0.05f}, sharkLayer);

    // The head's wall sensor looks along the nose.
    GameObject* wallGo = Child(head, "HeadWallSensor", {0.3f, 0, 0}, sharkLayer);
    wallGo->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* wall = wallGo->AddComponent<RayCapsule>();
    wall->radius = 0.4f;
    wall->distance = 1.5f;
    wall->layers = LayerMask::GetMask({"Default", "Terrain", "Props"});

    // The animated skeleton: the same tree of bones, upright with the nose along its forward.
    GameObject* rig = Child(root, "AnimRig", {}, sharkLayer);
    auto* anim = rig->AddComponent<SharkAnim>();
    GameObject* rigRoot = Child(rig, "b_Chest", {}, sharkLayer);
    rigRoot->transform()->SetLocalRotation(kArmatureUpright);
    std::vector<GameObject*> rigBones;
    for (const SharkLinkSpec& s : specs) {
        GameObject* parent = s.parent < 0 ? rigRoot : rigBones[static_cast<size_t>(s.parent)];
        rigBones.push_back(Child(parent, s.name, s.localPosition, sharkLayer));
    }
    anim->rootBone = rigRoot->transform();
    for (int i = 0; i < 3; ++i) anim->headBones.emplace_back(rigBones[i]->transform());
    for (int i = 3; i < 9; ++i) anim->tailBones.emplace_back(rigBones[i]->transform());
    for (size_t i = 9; i < rigBones.size(); ++i) anim->handBones.emplace_back(rigBones[i]->transform());
    anim->jaws = {jawLower->transform(), jawUpper->transform()};
    anim->waveStrength = 18;
    anim->_tailSpring.stiffness = 30;
    anim->_tailSpring.damping = 8;
    anim->_tailSpring.multiplier = 12;
    anim->_headSpring.stiffness = 30;
    anim->_headSpring.damping = 8;
    anim->_headSpring.multiplier = 8;

    auto* physics = root->AddComponent<SharkPhysics>();
    physics->_armature = armature;
    physics->_joints = joints;
    for (GameObject* b : rigBones) physics->_animatedJoints.emplace_back(b->transform());

    auto* control = root->AddComponent<SharkControl>();
    control->_physics = physics;
    control->_animator = anim;
    control->_headWallDetector = wall;
    control->_groundDetector.transform = armatureGo->transform();
    control->_groundDetector.radius = 0.5f;
    control->_groundDetector.distance = 2.0f;
    control->_groundDetector.layers = LayerMask::GetMask({"Default", "Terrain", "Props"});
    control->_accurateGroundHeight = 0.35f;
    control->_minSpeed = 420;
    control->_speed = 520;
    control->_speedCurve = AnimationCurve::Linear(0, 0.2f, 1, 1);
    control->_jumpForce = 12;
    control->_crawlJumpForce = 3.5f;
    // Buoyancy points along the body, in the armature's frame (x nose, z back).
    control->points = {{1.8f, 0, 0},     {1.2f, 0.35f, 0},  {1.2f, -0.35f, 0}, {0.5f, 0.45f, 0}, {0.5f, -0.45f, 0},
                       {-0.2f, 0.45f, 0}, {-0.2f, -0.45f, 0}, {-0.9f, 0.3f, 0},  {-0.9f, -0.3f, 0}, {-1.6f, 0, 0}};
    control->centerOfMass = {0, 0, -0.15f};
    control->depthBeforeSubmerged = 1.0f;
    control->dispacementAmount = 3.0f;
    physics->_sharkController = control;
    root->SetActive(true);
    return root;
}

}  // namespace tb::game
