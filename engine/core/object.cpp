/*
 * Gives game objects their identity, activation state, world poses and deep copies. The world owns
 * the game objects and hands out ids, each game object owns its components, and transforms link
 * parents and children through raw pointers. Pose changes end in MarkDirty, which flags the
 * subtree, and a world matrix is recomputed when it is next read. Activation flows down the tree
 * through RefreshActiveInHierarchy, which reports changes to the world. Copying reserves ids,
 * clones the components, links the hierarchy, and only then lets the copies go live.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace tb {

// ---------------------------------------------------------------------------------------------
// Ids

Object* detail::ResolveObject(ObjectId id) {
    return World::Get().Resolve(id);
}

// copyMap is set only while WorldAccess::Copy clones a tree. Outside that window, and for the none
// id or an id outside the copied tree, the id comes back unchanged, so references to outside
// objects survive a copy.
ObjectId detail::RemapForCopy(ObjectId id) {
    auto* map = World::Get().copyMap;
    if (!map || id.index == 0) return id;
    auto it = map->find(id.key());
    return it == map->end() ? id : it->second;
}

Object::Object() : id_(World::Get().Register(this)) {}

Object::Object(const Object& other) : name_(other.name_) {
    // A changed id means this object belongs to the tree being copied: its slot is already
    // reserved and Fill ties it to this instance. An unchanged id means an ordinary copy, which
    // must register its own id because two objects may not share one.
    ObjectId reserved = detail::RemapForCopy(other.id_);
    if (reserved != other.id_) {
        id_ = reserved;
        World::Get().Fill(id_, this);
    } else {
        id_ = World::Get().Register(this);
    }
}

Object::~Object() {
    // Base destructors run last, so the id is released here only after the derived destructors
    // have finished.
    World::Get().Release(id_);
}

void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    World::Get().QueueDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        World::Get().DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        World::Get().DestroyComponentNow(c);
}

// Accepts a game object or one of its components; null and templates are ignored. A component on a
// child object is refused just like the child itself.
void Object::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go || go->isTemplate()) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects");
        return;
    }
    // scene_ is stored per object, so the whole subtree has to be moved to the persistent scene,
    // not just the root.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = kPersistentScene;
        for (Transform* child : g->transform()->children()) stack.push_back(child->gameObject());
    }
}

// ---------------------------------------------------------------------------------------------
// Component

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
// Hides Object::name and returns the owner's name, so the component must already be attached to a
// game object.
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// On an inactive object only the flag changes. The world is told only when the switch alters
// whether the component is effectively enabled.
void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on)
        World::Get().EnableComponent(this);
    else
        World::Get().DisableComponent(this);
}

Component::SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!sequence.valid()) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Errorf("Sequence couldn't be started because the game object '{}' is inactive!", name());
        return {};
    }
    // The world takes over the released sequence and records this component as its owner, which is
    // what StopAllSequences later matches on.
    return {World::Get().Schedule(sequence.Release(), this)};
}

void Component::StopSequence(SequenceHandle& handle) {
    if (handle) World::Get().Stop(handle.id);
    // Clearing the caller's handle makes a second stop do nothing.
    handle = {};
}

void Component::StopAllSequences() {
    World::Get().StopOwnedBy(this);
}

// Matches components by position, not type: the component in slot 2 of the original gives slot 2
// of the copy. This relies on WorldAccess::Copy cloning components in list order and on later
// additions going to the end.
Component* detail::CounterpartIn(const GameObject* copy, const Component* original) {
    if (!copy || !original) return nullptr;
    const auto& from = original->gameObject()->components();
    for (size_t i = 0; i < from.size() && i < copy->components().size(); ++i)
        if (from[i].get() == original) return copy->components()[i].get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Transform

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// Must follow every change to the local pose or the parent link. Descendants that are already
// dirty are still visited, because version_ and hasChanged have to report each move, not just the
// first since the last read.
void Transform::MarkDirty() {
    worldDirty_ = true;
    hasChanged = true;
    ++version_;
    if (children_.empty()) return;  // the common case: a leaf, nothing to walk
    // Iterative so deep hierarchies cannot overflow the stack; the buffer is reused so that moving
    // objects every frame allocates nothing.
    thread_local std::vector<Transform*> stack;
    // Only entries above base belong to this call, and the loop stops once they are used up,
    // leaving the shared buffer at the length it had on entry.
    const size_t base = stack.size();
    stack.insert(stack.end(), children_.begin(), children_.end());
    while (stack.size() > base) {
        Transform* t = stack.back();
        stack.pop_back();
        t->worldDirty_ = true;
        t->hasChanged = true;
        ++t->version_;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

// Computed on demand: a dirty transform first asks its parent, which may recompute in turn up to
// the root. The parent matrix stands on the left, so the local transform is applied first.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    MarkDirty();
}

Vector3 Transform::position() const {
    return localToWorldMatrix().GetPosition();
}

// Multiplies the local rotations up the parent chain instead of extracting a rotation from the
// matrix, so scale cannot distort the result. Nothing is cached, so each call costs one step per
// ancestor.
Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    return localToWorldMatrix().lossyScale();
}

// The world position is converted into the parent's space before storing. Under an unrotated
// parent at x = 10 with scale 2, a world x of 14 is stored as (14 - 10) / 2 = 2.
void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    // rotation() yields parent * local, so the local part is inverse(parent) * q. Normalizing
    // keeps rounding errors from building up over repeated turns.
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

// Sets both parts with a single MarkDirty, so the subtree is walked once and version_ rises by one
// rather than two.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Rotation and translation inverted exactly; scale divided per axis (no shear in our scenes).
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    Vector3 s = lossyScale();
    // An axis with zero scale has no inverse; returning 0 for it keeps infinities and NaN out of
    // stored positions.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

// Like InverseTransformPoint but without the translation, for offsets rather than places.
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 local = Quaternion::Inverse(rotation()) * v;
    Vector3 s = lossyScale();
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

// A Self delta is turned by the rotation but not scaled, so its length is in world units even on a
// scaled object.
void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, multiplying the world rotation on
// the left turns about the world axes.
void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

// Turns the offset from the point and the orientation by the same rotation. With the point at the
// origin and 180 degrees about y, an object at (1, 0, 0) ends at (-1, 0, 0), facing the opposite
// way.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at the object's own position gives no direction, so the current rotation is kept.
    if (d != Vector3::zero()) SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Errorf("Transform child out of bounds: {} of {} on '{}'", index, childCount(), name());
        return nullptr;
    }
    return children_[index];
}

// Each round consumes one path part and steps to the first child of that name. There is no
// backtracking: if two children are called "a" and only the second has a "b", then "a/b" finds
// nothing. A trailing slash is harmless, since "a/" leaves an empty rest after "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // at can still equal this only when the path was empty, which counts as not found rather than
    // as the transform itself.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

// Checks a child, then that child's whole subtree, before its next sibling, so a deep match under
// the first child wins over a direct second child. The starting transform itself is not tested.
Transform* Transform::FindDeep(std::string_view n) const {
    for (Transform* c : children_) {
        if (c->name() == n) return c;
        if (Transform* t = c->FindDeep(n)) return t;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent depends on this to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list, so they report 0.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removal comes first, so the index refers to the list without this transform. In [A, B, C],
    // moving A to 2 gives [B, C, A], and an index of 99 is clamped to the same place.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// Removes both sides of the link but does not mark the pose dirty; the caller must do that, as
// SetParent does.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

// Moves the transform to another parent, or makes it a root when newParent is null. Refused moves
// are logged and leave the hierarchy untouched, because both checks come before the first change.
void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Without this check the parent chain could form a loop, and the walks up it in rotation() and
    // root() would never end.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Errorf("Can't parent '{}' under its own descendant '{}'", name(), newParent->name());
        return;
    }
    GameObject* go = gameObject();
    if (newParent && newParent->gameObject()->isTemplate() != go->isTemplate()) {
        Log::Errorf("Can't mix templates and scene objects in one hierarchy ('{}' under '{}')", name(),
                    newParent->name());
        return;
    }
    // The world pose must be read before detaching, since these getters go through the old parent.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        if (go->scene_ != kTemplateScene) go->scene_ = newParent->gameObject()->scene_;
    }
    if (keepWorld) {
        if (newParent) {
            Vector3 ps = newParent->lossyScale();
            // Dividing by the parent's scale preserves the world size: 6 under a parent of scale 2
            // becomes a local 3. On an axis where the parent's scale is 0 no factor would work, so
            // the world value is stored as is.
            localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                           ps.z != 0 ? s.z / ps.z : s.z};
        } else {
            localScale_ = s;
        }
        MarkDirty();
        SetPositionAndRotation(p, r);
    } else {
        // The local values stay the same, but the world pose now depends on another parent, so
        // cached matrices below here are stale.
        MarkDirty();
    }
    // Comes last because it can trigger activation handling in the world, which should see the
    // finished hierarchy and pose.
    go->RefreshActiveInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// Layers

namespace {
// The position in the array is the layer number, so inserting or reordering names would shift the
// meaning of stored layers and masks.
const std::array<const char*, 32>& LayerNames() {
    static const std::array<const char*, 32> names = {"Default",
                                                      "TransparentFX",
                                                      "Ignore Raycast",
                                                      "Ground",
                                                      "Water",
                                                      "UI",
                                                      "Shark",
                                                      "Props",
                                                      "UnderWaterProps",
                                                      "NPCProp",
                                                      "Terrain",
                                                      "Birds",
                                                      "NPC",
                                                      "NPCUnderWater",
                                                      "Pickup",
                                                      "Bounds",
                                                      "SharkSensor",
                                                      "Camera",
                                                      "Decal",
                                                      "Vehicle",
                                                      "Debris",
                                                      "Menu",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      ""};
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (names[i][0] && name == names[i]) return i;
    return -1;
}

const char* Layers::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? LayerNames()[layer] : "";
}

// Sets one bit per known name: "Water" (4) and "Shark" (6) give 16 + 64 = 80. Unknown names are
// skipped silently, so a misspelled one just leaves its bit out.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = Layers::NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string_view n) {
    name_ = n;
    // The transform is put in slot 0 directly rather than through AttachComponent. The destructor
    // relies on that slot to destroy it last.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first (last added first), the transform last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject* GameObject::Create(std::string_view n, Transform* parent) {
    auto owned = std::make_unique<GameObject>(n);
    GameObject* go = owned.get();
    go->scene_ = SceneManager::activeSceneSerial();
    // Must be set before the refresh below, which treats an object that is not live as inactive.
    go->live_ = true;
    World::Get().Adopt(std::move(owned));
    // Keeps the local pose, so the new object sits at the parent's origin. SetParent refuses a
    // template parent, in which case the object stays a root.
    if (parent) go->transform_->SetParent(parent, false);
    go->RefreshActiveInHierarchy();
    return go;
}

// live_ stays false, so RefreshActiveInHierarchy can never turn a template active or report it to
// the world as such.
GameObject* GameObject::CreateTemplate(std::string_view n) {
    auto owned = std::make_unique<GameObject>(n);
    GameObject* go = owned.get();
    go->scene_ = kTemplateScene;
    go->template_ = true;
    World::Get().Adopt(std::move(owned));
    return go;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // The component joins the list before Awake runs, so a lookup from inside Awake already finds
    // it.
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled the component, deactivated the object or queued its destruction,
        // so the conditions are checked again before enabling.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyPending()) World::Get().EnableComponent(raw);
    }
    return raw;
}

void GameObject::SetLayer(int layer) {
    // The layer is used as a bit position in 32-bit masks, hence the limit. A bad value leaves the
    // old layer in place.
    if (layer < 0 || layer > 31) {
        Log::Errorf(
            "A game object can only be in one layer. The layer needs to be in the range [0...31] ('{}')",
            name());
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Recomputes the effective active state for this object and everything below it. The world is
// notified only where the state really changes, so repeated calls are harmless.
void GameObject::RefreshActiveInHierarchy() {
    // Walk the subtree top-down; each object's state follows its parent's.
    struct Item {
        GameObject* go;
    };
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        Transform* p = g->transform_->parent();
        bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
        bool now = g->live_ && g->activeSelf_ && parentActive && !g->destroyPending();
        if (now != g->activeInHierarchy_) {
            // Stored before the world is notified, so code run by the notification sees the new
            // state and a nested refresh does not report the same change twice.
            g->activeInHierarchy_ = now;
            if (now)
                World::Get().OnBecameActive(g);
            else
                World::Get().OnBecameInactive(g);
        }
        // Children are refreshed after the parent's own calls, in sibling order.
        auto& ch = g->transform_->children();
        // Pushed in reverse because the stack pops the last entry first; the first sibling is then
        // handled first, together with its subtree.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

// Names need not be unique; the first match in the world's order is returned. The search is
// linear, so keep the result in a Ref rather than calling this each frame.
GameObject* GameObject::Find(std::string_view n) {
    for (GameObject* go : World::Get().AllObjects(false))
        if (go->name() == n) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (GameObject* go : World::Get().AllObjects(false))
        if (go->tag() == t) return go;
    return nullptr;
}

// Takes a plain function pointer, so any state the callback needs has to travel through context,
// which is handed on untouched.
void detail::ForEachLiveObject(bool includeInactive, void (*fn)(GameObject*, void*), void* context) {
    for (GameObject* go : World::Get().AllObjects(includeInactive)) fn(go, context);
}

// ---------------------------------------------------------------------------------------------
// Instantiate

namespace {

// Lists parents before their children and siblings in order. Copy relies on both: pushing children
// back in this order reproduces the original sibling order.
void CollectTree(const GameObject* root, std::vector<const GameObject*>& out) {
    out.push_back(root);
    for (Transform* c : root->transform()->children()) CollectTree(c->gameObject(), out);
}

}  // namespace

// A friend of the object classes, so the copy routine can set ids, links and flags directly,
// without the checks and notifications of the public methods.
struct WorldAccess {
    // Copies a whole tree in passes: reserve ids, clone, link, place, activate. pos and rot must
    // be both null or both set, since rot is read whenever pos is given.
    static GameObject* Copy(const GameObject* original, Transform* parent, const Vector3* pos,
                            const Quaternion* rot) {
        World& w = World::Get();
        std::vector<const GameObject*> tree;
        CollectTree(original, tree);

        // Reserve ids for every copied object and component first, so Refs between them can be remapped
        // while the components are copied.
        std::unordered_map<uint64_t, ObjectId> map;
        for (const GameObject* g : tree) {
            map[g->instanceId().key()] = w.Reserve();
            for (auto& c : g->components()) map[c->instanceId().key()] = w.Reserve();
        }
        std::unordered_map<const GameObject*, GameObject*> copies;
        // From here until it is cleared, copying an Object or a Ref translates ids of the source
        // tree into those of the copy.
        w.copyMap = &map;
        for (const GameObject* g : tree) {
            auto copy = std::unique_ptr<GameObject>(new GameObject(g->name()));
            // The constructor registered a fresh object id and transform; swap in the reserved ones.
            w.Release(copy->id_);
            copy->id_ = map[g->instanceId().key()];
            w.Fill(copy->id_, copy.get());
            // Drops the transform made by the constructor, since the original's transform is
            // cloned below. transform_ dangles until that clone replaces it.
            copy->components_.clear();
            copy->tag_ = g->tag_;
            copy->layer_ = g->layer_;
            copy->activeSelf_ = g->activeSelf_;
            copy->scene_ = SceneManager::activeSceneSerial();
            for (auto& c : g->components()) {
                std::unique_ptr<Component> cc(c->Clone());
                // The copy constructor leaves the owner and the awake and started flags at their
                // defaults, so the clone must be given its owner here and begins its life cycle
                // afresh.
                cc->gameObject_ = copy.get();
                if (auto* t = dynamic_cast<Transform*>(cc.get())) copy->transform_ = t;
                copy->components_.push_back(std::move(cc));
            }
            copies[g] = copy.get();
            w.Adopt(std::move(copy));
        }
        // Has to happen before any component callbacks run: otherwise a Ref to the original copied
        // there would be redirected to the new tree. The map is also a local that dies with this
        // call.
        w.copyMap = nullptr;

        // Rebuild the hierarchy among the copies.
        for (const GameObject* g : tree) {
            GameObject* c = copies[g];
            // The original's own parent lies outside the copied tree, so the root is linked
            // separately. Any other object's parent is in the tree and therefore in copies.
            if (g == original) continue;
            Transform* p = copies[g->transform()->parent()->gameObject()]->transform_;
            c->transform_->parent_ = p;
            p->children_.push_back(c->transform_);
        }
        GameObject* root = copies[original];
        if (parent) {
            root->transform_->parent_ = parent;
            parent->children_.push_back(root->transform_);
            root->scene_ = parent->gameObject()->scene_;
        }
        // The pose is given in world space, so the parent link must already be in place for the
        // conversion. Without a pose the root keeps the original's local values.
        if (pos) root->transform_->SetPositionAndRotation(*pos, *rot);
        root->transform_->MarkDirty();

        // Now live: creation and enable calls run top-down, before Instantiate returns.
        for (const GameObject* g : tree) {
            copies[g]->live_ = true;
            // Copying under a template parent makes the copies templates as well, so they stay
            // inactive. Copying a template anywhere else gives ordinary live objects.
            if (root->scene_ == kTemplateScene) copies[g]->live_ = false, copies[g]->template_ = true;
            copies[g]->scene_ = root->scene_;
        }
        // Runs only once the whole tree is linked and flagged, so the first callbacks can already
        // reach every copied object.
        root->RefreshActiveInHierarchy();
        return root;
    }
};

// Keeps the original's local pose, now relative to the new parent if there is one. A null original
// gives null.
GameObject* InstantiateObject(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    return WorldAccess::Copy(original, parent, nullptr, nullptr);
}

// Here position and rotation are in world space, even when a parent is given.
GameObject* InstantiateObject(const GameObject* original, Vector3 position, Quaternion rotation,
                              Transform* parent) {
    if (!original) return nullptr;
    return WorldAccess::Copy(original, parent, &position, &rotation);
}

}  // namespace tb
