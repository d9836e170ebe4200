/*
 * Searches objects and their hierarchy for components by type, clones objects, and scans the live
 * ones, as templates resolved per T. Lookups test each stored component with dynamic_cast, so
 * asking for a base class also finds derived ones. The hierarchy searches recurse through
 * transform children or climb transform parents, and the Component versions forward to the owning
 * object. Pointers handed back are plain, while components_ keeps the ownership.
 */
#pragma once
// Template bodies for object.h.

#include "engine/core/object.h"

namespace tb {

namespace detail {
void ForEachLiveObject(bool includeInactive, void (*fn)(GameObject*, void*), void* context);
}

template <class T>
Ref<T>::Ref(T* object) : id_(object ? static_cast<const Object*>(object)->instanceId() : ObjectId{}) {}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    // T is fully constructed before AttachComponent sees it, so T's constructor can't rely on
    // being attached to this object yet.
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    // Transform is answered from its own pointer with no scan; other types return the first match
    // in components_ order.
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // A template object is searched even though it isn't active in the hierarchy. Other inactive
    // objects give null unless includeInactive is set.
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (Transform* child : transform_->children()) {
        GameObject* go = child->gameObject();
        if (!includeInactive && !go->activeSelf()) continue;
        if (auto* p = go->GetComponentInChildren<T>(includeInactive)) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // Only this object's own flag is tested, here and again in each child's call, so an inactive
    // child drops its whole subtree.
    if (!includeInactive && !activeSelf_) return out;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    // Results come parent first, depth first: if A has children B and C, and B has child D, the
    // order is A, B, D, C.
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // The climb starts at this object, so its own component wins over a parent's. Inactive objects
    // are not skipped.
    for (Transform* t = transform_; t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

namespace detail {
// The component of 'copy' that stands where 'original' stands in its object.
Component* CounterpartIn(const GameObject* copy, const Component* original);
}  // namespace detail

template <class T>
T* Instantiate(const T* original, Transform* parent) {
    if (!original) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return InstantiateObject(original, parent);
    } else {
        // A component can't be cloned alone: its whole object is copied, then the matching
        // component in the copy is returned.
        GameObject* copy = InstantiateObject(original->gameObject(), parent);
        return static_cast<T*>(detail::CounterpartIn(copy, original));
    }
}

template <class T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return InstantiateObject(original, position, rotation, parent);
    } else {
        GameObject* copy = InstantiateObject(original->gameObject(), position, rotation, parent);
        return static_cast<T*>(detail::CounterpartIn(copy, original));
    }
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    // The callback is a plain function pointer, so the lambda can't capture; the list travels
    // through the context argument instead.
    detail::ForEachLiveObject(
        includeInactive,
        [](GameObject* go, void* ctx) {
            auto* list = static_cast<std::vector<T*>*>(ctx);
            for (auto* c : go->GetComponents<T>()) list->push_back(c);
        },
        &out);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    // Gathers the full list to return one entry, so the cost is that of FindObjectsOfType.
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace tb
