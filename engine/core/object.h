#pragma once
// The object model: game objects with a transform and components, checked handles, templates and copies.
//
// Lifetime rules
// - Objects live in the world until destroyed; Destroy takes effect at the end of the frame (or after a
// delay).
// - Ref<T> is the only way to keep another object across frames: it reads as none once its target is gone.
// - Instantiate copies an object tree with its components and their field values; Refs inside the copied
//   tree are remapped to the copy, Refs to outside objects are kept.
// - A component class declares TB_COMPONENT(ClassName) in its body so it can be copied and named.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace tb {

class Object;
class GameObject;
class Component;
class Transform;
class Collider;
struct Collision;
class Sequence;

// ---------------------------------------------------------------------------------------------
// Checked ids and handles

// Zero index means none; the generation tells a live object from a later one in the same slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    uint64_t key() const { return (uint64_t(generation) << 32) | index; }
};

namespace detail {
Object* ResolveObject(ObjectId id);
// Inside Instantiate, ids of the source tree map to ids of the copy.
ObjectId RemapForCopy(ObjectId id);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : id_(detail::RemapForCopy(other.id_)) {}
    Ref& operator=(const Ref& other) {
        id_ = detail::RemapForCopy(other.id_);
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }

    T* get() const { return static_cast<T*>(detail::ResolveObject(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }  // none reads as nullptr, so `if (ref)` works
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

// ---------------------------------------------------------------------------------------------
// Object: what GameObjects and Components share

class Object {
public:
    Object();
    Object(const Object& other);  // takes the id reserved for the copy when inside Instantiate
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId instanceId() const { return id_; }
    const std::string& name() const { return name_; }
    virtual void SetName(std::string_view n) { name_ = n; }

    // Destroyed at the end of this frame, or after 'delay' seconds of scaled time.
    static void Destroy(Object* object, float delay = 0.0f);
    // Removed now. Only for code that owns the object outright (builders, tests, teardown).
    static void DestroyImmediate(Object* object);
    // The object outlives scene loads (it must be a root object or a component of one).
    static void DontDestroyOnLoad(Object* object);

    bool destroyPending() const { return destroyPending_; }

protected:
    std::string name_;

private:
    friend class World;
    friend struct WorldAccess;
    ObjectId id_;
    bool destroyPending_ = false;
};

// ---------------------------------------------------------------------------------------------
// Components

// What a component class overrides, so the world only calls those per frame.
enum CallbackBits : uint32_t { kCallUpdate = 1, kCallLateUpdate = 2, kCallFixedUpdate = 4 };

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Sequences (coroutines) owned by this component; they stop when the object is deactivated or destroyed.
    struct SequenceHandle {
        uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
    };
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

    // Engine callbacks, in the order of the frame (see World).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    virtual Component* Clone() const = 0;
    virtual const char* TypeName() const = 0;
    virtual uint32_t CallbackMask() const { return 0; }

    bool hasStarted() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    friend struct WorldAccess;
    GameObject* gameObject_ = nullptr;  // the owner; always outlives its components
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool registered_ = false;  // in the world's per-frame lists
    int listSlots_[3] = {-1, -1, -1};
    int startSlot_ = -1;
};

namespace detail {
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallFixedUpdate;
    return m;
}
}  // namespace detail

#define TB_COMPONENT(ClassName)                           \
public:                                                   \
    ::tb::Component* Clone() const override {             \
        return new ClassName(*this);                      \
    }                                                     \
    const char* TypeName() const override {               \
        return #ClassName;                                \
    }                                                     \
    uint32_t CallbackMask() const override {              \
        return ::tb::detail::CallbackMaskOf<ClassName>(); \
    }                                                     \
                                                          \
private:

// ---------------------------------------------------------------------------------------------
// Transform

enum class Space { World, Self };

class Transform final : public Component {
    TB_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local pose, not the place in the hierarchy

    // Hierarchy
    Transform* parent() const { return parent_; }
    // keepWorld: the object keeps its world pose (default), else its local values.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path "a/b/c" below this transform; inactive children count too.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree by name.
    Transform* FindDeep(std::string_view name) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    const std::vector<Transform*>& children() const { return children_; }

    // Local pose
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    // World pose
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // Set whenever this transform or an ancestor moves; services (physics, render) clear it.
    bool hasChanged = false;
    // Bumped on every change of this transform or an ancestor; lets services cache world poses.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    friend struct WorldAccess;
    void MarkDirty();
    void DetachFromParent();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;  // hierarchy links are kept consistent by the world on every change
    std::vector<Transform*> children_;
    mutable Matrix4x4 localToWorld_;
    mutable bool worldDirty_ = true;
    uint32_t version_ = 0;
};

// ---------------------------------------------------------------------------------------------
// GameObject

// Named layers 0..31. "Water" is 4, "Shark" 6, "NPC" 12, "NPCUnderWater" 13.
namespace Layers {
int NameToLayer(std::string_view name);  // -1 when unknown
const char* LayerToName(int layer);      // "" when unnamed
}  // namespace Layers

struct LayerMask {
    uint32_t value = 0;
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
};

class GameObject final : public Object {
public:
    // A new, active object at the origin in the active scene (or a template when asked, see World).
    explicit GameObject(std::string_view name = "GameObject");
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // Creates an empty object in the world; returns it (owned by the world).
    static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
    // Creates an object that lives outside every scene: it never receives callbacks and is only
    // copied by Instantiate (a template). Its children must be templates too.
    static GameObject* CreateTemplate(std::string_view name);

    Transform* transform() const { return transform_; }
    GameObject* gameObject() { return this; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isTemplate() const { return template_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view t) { tag_ = t; }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int sceneIndex() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object by name in the loaded scenes.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class Object;
    friend struct WorldAccess;
    Component* AttachComponent(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();

    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int scene_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool live_ = false;  // registered with the world and eligible for callbacks
    int worldIndex_ = -1;
};

// ---------------------------------------------------------------------------------------------
// Copies

// Copies 'original' (an object, or the object of a component) with its whole subtree; the copy becomes
// active (if the original's activeSelf is) in the active scene, under 'parent' when given.
GameObject* InstantiateObject(const GameObject* original, Transform* parent = nullptr);
GameObject* InstantiateObject(const GameObject* original, Vector3 position, Quaternion rotation,
                              Transform* parent = nullptr);

template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Every live object's components of type T, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace tb

#include "engine/core/object_inl.h"
