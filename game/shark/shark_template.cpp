/*
 * Assembles the shark as an inactive tree of bodies, joints, colliders and sensors, then wakes it.
 * BuildShark makes the root, pivot and armature, hangs the link chain on them from the model's
 * skeleton, or from capsules when that is unwanted or fails, and mirrors the finished chain into
 * an animation rig. Both chain builders fill a SharkParts with links in the order of SharkLinks(),
 * and the later steps pick bones by those indexes, so the table's order binds the whole build. The
 * last step wires either the showroom physics or the full control before the root is activated.
 */
#include "game/shark/shark_template.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "game/foundation/extensions.h"
#include "game/shark/sensors.h"
#include "game/shark/shark_anim.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_physics.h"

namespace tb::game {

namespace {

// The armature's rest frame in the world: nose forward, right side right, back up.
const Quaternion kArmatureUpright = Quaternion::Euler(-90, -90, 0);

// The child is a template whenever its parent is, so a tree started with CreateTemplate stays one
// all the way down.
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
        // For a pectoral fin (length 0.9, radius 0.06) this is a box of 0.54 by 0.12 by 0.9
        // centred at (-0.18, 0, 0.36). Along z it runs from -0.09 to 0.81, so the pivot lies just
        // inside the fin's root.
        box->SetSize({s.length * 0.6f, s.radius * 2, s.length});
        box->SetCenter({-s.length * 0.2f, 0, s.length * 0.4f});
        return;
    }
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetRadius(s.radius);
    // A capsule cannot be shorter than its two round ends. b_Neck_00 has length 0.60 but radius
    // 0.72, so its height becomes 1.44 and the shape is a sphere.
    capsule->SetHeight(Mathf::Max(s.length, 2 * s.radius));
    // Head links reach forward from their pivot, tail links backward.
    float along = s.localPosition.x >= 0 ? s.length * 0.5f : -s.length * 0.5f;
    // The sign of the link's own offset tells head from tail: b_Neck_00 at x = 0.55 is centred at
    // 0.30, b_Tail_00 at x = -0.60 is centred at -0.275.
    capsule->SetCenter({along, 0, 0});
    capsule->SetFriction(0.8f);
}

void AddStandInMesh(GameObject* go, const SharkLinkSpec& s, const MaterialPtr& skin) {
    // The mesh gets a child of its own because the scale set below would otherwise also stretch
    // the links hanging under go.
    GameObject* vis = Child(go, "Mesh", {}, go->layer());
    float along = s.fin ? 0 : (s.localPosition.x >= 0 ? s.length * 0.5f : -s.length * 0.5f);
    vis->transform()->SetLocalPosition(s.fin ? Vector3(-s.length * 0.2f, 0, s.length * 0.4f)
                                             : Vector3(along, 0, 0));
    vis->transform()->SetLocalScale(
        s.fin ? Vector3(s.length * 0.6f, s.radius * 2, s.length)
              : Vector3(Mathf::Max(s.length, 2 * s.radius) * 1.15f, s.radius * 2, s.radius * 1.9f));
    vis->AddComponent<MeshFilter>()->sharedMesh = Primitives::Sphere(16, 10);
    vis->AddComponent<MeshRenderer>()->SetSharedMaterial(skin);
}

void ConfigureJoint(ConfigurableJoint* joint, Rigidbody* parent, const SharkLinkSpec& s) {
    joint->SetConnectedBody(parent);
    // The x axis runs along the bone, so the X limits become the twist about its length and the Y
    // and Z limits the two bends. With all linear motion locked, a link can turn about its pivot
    // but not slide off it.
    joint->SetAxis({1, 0, 0});
    joint->SetSecondaryAxis({0, 1, 0});
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Limited;
    // The twist range is symmetric: a table value of 4 allows -4 to 4 degrees.
    joint->lowAngularXLimit = -s.twist;
    joint->highAngularXLimit = s.twist;
    joint->angularYLimit = s.swingY;
    joint->angularZLimit = s.swingZ;
}

}  // namespace

const std::vector<SharkLinkSpec>& SharkLinks() {
    // Parents must stand before their children, since BuildStandIn looks a parent up among the
    // links already made. The names must match the model's bones, and the positions are fixed too:
    // BuildShark takes 0 to 2 as head bones, 3 to 8 as tail bones and the rest as fins. A link
    // inserted in the middle means changing the parent indexes and those ranges as well.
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

Quaternion SharkPivotRotation() {
    // The inverse cancels the armature's own local turn of -180 about z, so pivot and armature
    // together give exactly kArmatureUpright. The angle here and the one BuildShark sets on the
    // armature must change together.
    return kArmatureUpright * Quaternion::Inverse(Quaternion::Euler(0, 0, -180));
}

namespace {

constexpr const char* kSharkModel = "assets/models/shark/Shark.glb";

// The extras of the model's node with this name (colliders and link numbers the model carries);
// null when the node or its extras are missing.
const nlohmann::json& NodeExtras(const Model& model, std::string_view node) {
    // Returned by reference, so the fallback has to outlive the call. A null json answers
    // contains() with false, which spares the callers a separate check for a missing node.
    static const nlohmann::json none;
    int i = model.FindNode(node);
    return i < 0 ? none : model.nodes[static_cast<size_t>(i)].extras;
}

// A collider from the model's description, in the node's (converted) frame: glTF x is mirrored.
void AddModelCollider(GameObject* go, const nlohmann::json& c) {
    // A key that is absent, is not an array or does not hold exactly three entries yields the
    // fallback.
    auto vec = [&](const char* key, Vector3 fallback) {
        if (!c.contains(key) || !c[key].is_array() || c[key].size() != 3) return fallback;
        return Vector3(c[key][0].get<float>(), c[key][1].get<float>(), c[key][2].get<float>());
    };
    Vector3 centre = vec("center", {});
    // Only the centre is mirrored, (0.2, 0, 0.1) becoming (-0.2, 0, 0.1); sizes, radii and heights
    // are extents and have no side.
    centre.x = -centre.x;
    const std::string shape = c.value("shape", "");
    Collider* collider = nullptr;
    if (shape == "capsule") {
        auto* capsule = go->AddComponent<CapsuleCollider>();
        std::string axis = c.value("axis", "x");
        capsule->SetDirection(axis == "y" ? 1 : axis == "z" ? 2 : 0);
        capsule->SetRadius(c.value("radius", 0.5f));
        capsule->SetHeight(c.value("height", 1.0f));
        collider = capsule;
    } else if (shape == "box") {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(vec("size", Vector3::one()));
        collider = box;
    } else if (shape == "sphere") {
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->SetRadius(c.value("radius", 0.5f));
        collider = sphere;
    }
    // An unknown or absent shape adds no collider at all rather than a default one.
    if (!collider) return;
    collider->SetCenter(centre);
    collider->SetFriction(0.8f);
    if (c.value("trigger", false)) collider->SetIsTrigger(true);
}

// The body parts of one build: the armature, the links in link order, the jaws, the head sensor,
// and the skeleton the animated copy mirrors.
struct SharkParts {
    GameObject* armature = nullptr;
    std::vector<GameObject*> links;
    Transform* skeletonRoot = nullptr;  // mirrored by the animated rig (the armature's frame or b_Chest)
    Quaternion skeletonRootRotation;    // its local rotation under a rig that faces the nose
    std::vector<Ref<Transform>> jaws;
    Ref<SkinnedMeshRenderer> body;
};

Rigidbody* AddArmature(GameObject* armatureGo) {
    auto* armature = armatureGo->AddComponent<Rigidbody>();
    armature->SetMass(1.0f);
    // This covers the armature's body alone; AddLinkBody leaves the gravity setting of the links
    // as it was created.
    armature->SetUseGravity(false);
    armature->SetMaxAngularVelocity(10);
    return armature;
}

void AddLinkBody(GameObject* go, const SharkLinkSpec& def, Rigidbody* parentBody) {
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(def.mass);
    // The joint ties this link to parentBody, so the parent must have its Rigidbody before the
    // child is set up.
    ConfigureJoint(go->AddComponent<ConfigurableJoint>(), parentBody, def);
}

// The chain on the model's own skeleton: the skinned body follows the physics links directly.
bool BuildFromModel(GameObject* root, GameObject* armatureGo, SharkParts& parts) {
    ModelPtr model = RenderAssets::Model(kSharkModel);
    if (!model) return false;
    GameObject* proto = model->CreateTemplate();
    GameObject* instance = InstantiateObject(proto, root->transform());
    // The instance is a copy of its own, so the template is needed no longer.
    Object::DestroyImmediate(proto);
    instance->transform()->SetLocalPosition({});
    instance->transform()->SetLocalRotation(Quaternion::identity());
    Transform* chest = instance->transform()->FindDeep("b_Chest");
    if (!chest) {
        Log::Errorf("{}: no b_Chest bone; using the built-in shark", kSharkModel);
        Object::DestroyImmediate(instance);
        return false;
    }
    // The model's spine frames face backwards (x to the tail, y to the left); the armature's nose
    // frame sits above b_Chest, turned half a turn about the back.
    parts.skeletonRoot = chest;
    // Read before the bone is moved and turned below, because the animation rig needs the original
    // rotation later.
    parts.skeletonRootRotation = chest->localRotation();
    chest->SetParent(armatureGo->transform(), false);
    chest->SetLocalPosition({});
    chest->SetLocalRotation(Quaternion::Euler(0, 0, 180));
    TransformExtensions::SetLayerDeep(instance->transform(), root->layer());
    // The chest has just left the instance's tree, so the call above no longer reaches it and the
    // bones under it.
    TransformExtensions::SetLayerDeep(chest, root->layer());
    if (const auto& extras = NodeExtras(*model, "b_Chest"); extras.contains("collider")) {
        // The chest's collider belongs to the armature: put it on b_Chest, the armature's child.
        AddModelCollider(chest->gameObject(), extras["collider"]);
    }
    for (const SharkLinkSpec& def : SharkLinks()) {
        Transform* t = chest->FindDeep(def.name);
        if (!t) {
            Log::Errorf("{}: no {} bone; using the built-in shark", kSharkModel, def.name);
            Object::DestroyImmediate(chest->gameObject());
            Object::DestroyImmediate(instance);
            return false;
        }
        // The search starts at the parent and climbs past bones that carry no body, ending at the
        // armature's at the latest. Because the table lists parents first, the nearest link above
        // already has its Rigidbody and is found before anything further up.
        Rigidbody* parentBody = t->parent()->gameObject()->GetComponentInParent<Rigidbody>();
        AddLinkBody(t->gameObject(), def, parentBody);
        // Pectoral fins swing freely: a full-size fin collider would prop the stranded shark up on
        // them, so they only get a small one at the root.
        if (std::string_view(def.name).find("Pectoral") != std::string_view::npos)
            AddModelCollider(t->gameObject(),
                             {{"shape", "sphere"}, {"radius", 0.15f}, {"center", {0.0f, 0.0f, 0.0f}}});
        else if (const auto& extras = NodeExtras(*model, def.name); extras.contains("collider"))
            AddModelCollider(t->gameObject(), extras["collider"]);
        // Pushed once per table row, which keeps the index in parts.links equal to the link
        // number.
        parts.links.push_back(t->gameObject());
    }
    for (const char* jaw : {"b_Jaw_Lower", "b_Jaw_Upper"})
        if (Transform* t = chest->FindDeep(jaw)) parts.jaws.emplace_back(t);
    // Searched under the instance, since only the chest's branch was moved to the armature.
    // Without this node parts.body stays null.
    if (Transform* bodyNode = instance->transform()->FindDeep("Body")) {
        parts.body = bodyNode->gameObject()->GetComponent<SkinnedMeshRenderer>();
        // Skin variants ride along hidden until a skin asks for them.
        for (int i = 0; i < bodyNode->childCount(); ++i)
            bodyNode->GetChild(i)->gameObject()->SetActive(false);
    }
    return true;
}

// A stand-in chain of capsules, used when the model cannot be read.
void BuildStandIn(GameObject* armatureGo, bool visuals, SharkParts& parts) {
    MaterialPtr skin;
    if (visuals) {
        skin = Material::Create("Tidebite/Lit", "SharkStandIn");
        skin->SetColor({0.47f, 0.56f, 0.66f, 1});
    }
    // The chest capsule sits on the armature itself and reaches from x = -0.95 to 0.95, so it
    // overlaps the pivots of the first neck link at 0.55 and the first tail link at -0.60.
    auto* chest = armatureGo->AddComponent<CapsuleCollider>();
    chest->SetDirection(0);
    chest->SetRadius(0.72f);
    chest->SetHeight(1.9f);
    chest->SetFriction(0.8f);
    const auto& specs = SharkLinks();
    for (const SharkLinkSpec& s : specs) {
        // A parent of -1 means the armature; any other index must refer to a link pushed in an
        // earlier pass of this loop.
        GameObject* parent = s.parent < 0 ? armatureGo : parts.links[static_cast<size_t>(s.parent)];
        GameObject* go = Child(parent, s.name, s.localPosition, armatureGo->layer());
        AddLinkBody(go, s, parent->GetComponent<Rigidbody>());
        AddLinkCollider(go, s);
        if (visuals) AddStandInMesh(go, s, skin);
        parts.links.push_back(go);
    }
    if (visuals) AddStandInMesh(armatureGo, {"b_Chest", -1, {}, 0.74f, 1.5f, 1, 0, 0, 0, false}, skin);
    GameObject* head = parts.links[2];
    // The jaws are bare transforms without body or joint, there so that the animation has
    // something to turn.
    parts.jaws = {Child(head, "b_Jaw_Lower", {0.35f, 0, -0.25f}, head->layer())->transform(),
                  Child(head, "b_Jaw_Upper", {0.35f, 0, 0.05f}, head->layer())->transform()};
    parts.skeletonRoot = armatureGo->transform();
    // The rig has no pivot in between, so its root bone has to carry the whole upright turn that
    // pivot and armature share on the physics side.
    parts.skeletonRootRotation = kArmatureUpright;
}

// Copies the skeleton's bone layout (the links, by name) under the rig.
void MirrorSkeleton(Transform* source, Transform* copyParent, std::vector<GameObject*>& rigLinks,
                    const std::vector<GameObject*>& links, int layer) {
    for (int i = 0; i < source->childCount(); ++i) {
        Transform* child = source->GetChild(i);
        auto it = std::find(links.begin(), links.end(), child->gameObject());
        // A child that is not a link ends the descent there, together with everything below it.
        // Links must therefore hang directly on other links or on the root to get a copy, and
        // BuildShark uses the copies without a null check.
        if (it == links.end()) continue;
        GameObject* copy = Child(copyParent->gameObject(), child->gameObject()->name().c_str(),
                                 child->localPosition(), layer);
        copy->transform()->SetLocalRotation(child->localRotation());
        // Stored under the link's own index, so entry i of the rig matches link i and joint i
        // whatever order the children come in.
        rigLinks[static_cast<size_t>(it - links.begin())] = copy;
        MirrorSkeleton(child, copy->transform(), rigLinks, links, layer);
    }
}

void WireBody(SharkBody& body, Rigidbody* armature, const std::vector<Ref<ConfigurableJoint>>& joints,
              const SharkParts& parts, const std::vector<GameObject*>& rigBones) {
    body._armature = armature;
    body._joints = joints;
    body._sharkBody = parts.body;
    // Same order as _joints: the animated bone at index i belongs to the joint at index i.
    for (GameObject* b : rigBones) body._animatedJoints.emplace_back(b->transform());
}

}  // namespace

GameObject* BuildShark(const SharkBuildOptions& options) {
    const int sharkLayer = Layers::NameToLayer("Shark");
    GameObject* root =
        options.asTemplate ? GameObject::CreateTemplate(options.name) : GameObject::Create(options.name);
    root->SetLayer(sharkLayer);
    // Built inactive so that every component wakes with its references already wired.
    root->SetActive(false);

    GameObject* pivot = Child(root, "Pivot", {}, sharkLayer);
    pivot->transform()->SetLocalRotation(SharkPivotRotation());
    GameObject* armatureGo = Child(pivot, "Armature", {}, sharkLayer);
    // This is the turn that SharkPivotRotation cancels; altering it alone would tip the resting
    // shark over.
    armatureGo->transform()->SetLocalEulerAngles({0, 0, -180});
    Rigidbody* armature = AddArmature(armatureGo);

    SharkParts parts;
    parts.armature = armatureGo;
    if (!options.useModel || !BuildFromModel(root, armatureGo, parts)) {
        parts = SharkParts{armatureGo};
        BuildStandIn(armatureGo, options.visuals, parts);
    }
    std::vector<Ref<ConfigurableJoint>> joints;
    for (GameObject* link : parts.links) joints.emplace_back(link->GetComponent<ConfigurableJoint>());

    // The head's wall sensor looks along the nose.
    GameObject* head = parts.links[2];
    Vector3 headNose = head->transform()->InverseTransformDirection(armatureGo->transform()->right());
    GameObject* wallGo = Child(head, "HeadWallSensor", headNose * 0.3f, sharkLayer);
    wallGo->transform()->SetRotation(
        Quaternion::LookRotation(armatureGo->transform()->right(), armatureGo->transform()->forward()));
    auto* wall = wallGo->AddComponent<RayCapsule>();
    wall->radius = 0.4f;
    wall->distance = 1.5f;
    wall->layers = LayerMask::GetMask({"Default", "Terrain", "Props"});

    // The animated skeleton: the same tree of bones, under a rig that faces where the nose points.
    GameObject* rig = Child(root, "AnimRig", {}, sharkLayer);
    auto* anim = rig->AddComponent<SharkAnim>();
    GameObject* rigRoot = Child(rig, "b_Chest", {}, sharkLayer);
    rigRoot->transform()->SetLocalRotation(parts.skeletonRootRotation);
    // Sized up front because MirrorSkeleton writes by index instead of appending.
    std::vector<GameObject*> rigBones(parts.links.size(), nullptr);
    MirrorSkeleton(parts.skeletonRoot, rigRoot->transform(), rigBones, parts.links, sharkLayer);
    anim->rootBone = rigRoot->transform();
    for (int i = 0; i < 3; ++i) anim->headBones.emplace_back(rigBones[i]->transform());
    for (int i = 3; i < 9; ++i) anim->tailBones.emplace_back(rigBones[i]->transform());
    // With 13 links this takes indexes 9 to 12, the two pectoral fins, the dorsal fin and the tail
    // fin.
    for (size_t i = 9; i < rigBones.size(); ++i) anim->handBones.emplace_back(rigBones[i]->transform());
    // These are the jaws of the physical skeleton. They are not links, so the rig holds no copy of
    // them.
    anim->jaws = parts.jaws;
    anim->waveStrength = 18;
    anim->_tailSpring.stiffness = 30;
    anim->_tailSpring.damping = 8;
    anim->_tailSpring.multiplier = 12;
    anim->_headSpring.stiffness = 30;
    anim->_headSpring.damping = 8;
    anim->_headSpring.multiplier = 8;

    if (options.showroom) {
        // Only the armature is made kinematic; the links stay jointed to it and still get their
        // animated targets through WireBody.
        armature->SetIsKinematic(true);
        auto* simple = root->AddComponent<SharkSimplePhysics>();
        WireBody(*simple, armature, joints, parts, rigBones);
        root->SetActive(true);
        return root;
    }
    auto* physics = root->AddComponent<SharkPhysics>();
    WireBody(*physics, armature, joints, parts, rigBones);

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
    // They sit a little above the centre, so the body floats deep enough that bobbing after a
    // breach does not take it in and out of the water.
    control->points = {{1.8f, 0, 0.2f},      {1.2f, 0.35f, 0.2f},  {1.2f, -0.35f, 0.2f},  {0.5f, 0.45f, 0.2f},
                       {0.5f, -0.45f, 0.2f}, {-0.2f, 0.45f, 0.2f}, {-0.2f, -0.45f, 0.2f}, {-0.9f, 0.3f, 0.2f},
                       {-0.9f, -0.3f, 0.2f}, {-1.6f, 0, 0.2f}};
    control->centerOfMass = {0, 0, -0.15f};
    control->depthBeforeSubmerged = 1.0f;
    control->dispacementAmount = 3.0f;
    // The two components point at each other, so this half waits until both exist, and it must be
    // set before activation wakes them.
    physics->_sharkController = control;
    root->SetActive(true);
    return root;
}

}  // namespace tb::game
