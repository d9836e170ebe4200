#pragma once
// Engine-internal: the world's state. Only engine/core's own sources include this header.

#include <coroutine>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace tb {

inline constexpr int kTemplateScene = -2;
inline constexpr int kPersistentScene = -1;

struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0;
    int frameCount = 0;
    int fixedStepCount = 0;
    bool inFixedStep = false;
};

struct ScheduledSequence {
    uint64_t id = 0;
    Sequence::Handle handle;
    Ref<Component> owner;
    bool owned = false;  // false for global sequences
};

// A per-frame call list that tolerates additions and removals while it is walked: removed entries
// become holes that are squeezed out when no walk is in progress.
struct CallList {
    std::vector<Component*> items;
    int holes = 0;
    int walking = 0;
    void Add(Component* c, int& slot);
    void Remove(int& slot);
};

class World {
public:
    static World& Get();

    // Registry of checked ids.
    ObjectId Register(Object* o);
    ObjectId Reserve();
    void Fill(ObjectId id, Object* o);
    void Release(ObjectId id);
    Object* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

    // Objects
    void Adopt(std::unique_ptr<GameObject> go);  // takes ownership of a root or child object
    void RegisterCallbacks(Component* c);
    void UnregisterCallbacks(Component* c);
    void QueueDestroy(Object* o, float delay);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void FlushDestroys();
    void DestroyScene(int sceneSerial);
    void DestroyEverything();
    std::vector<GameObject*> AllObjects(bool includeInactive) const;

    // Activation
    void OnBecameActive(GameObject* go);    // this object only: Awake, OnEnable
    void OnBecameInactive(GameObject* go);  // this object only: OnDisable, stop sequences
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);

    // Frame stages
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();

    // Sequences
    uint64_t Schedule(Sequence::Handle h, Component* owner);
    uint64_t Schedule(Sequence::Handle h, Component* owner, bool owned);
    void FindOwner(uint64_t id, Component*& owner, bool& owned) const;
    void Stop(uint64_t id);
    void StopOwnedBy(Component* owner);
    bool IsRunning(uint64_t id) const;
    void ResumeWaiting(WaitKind stage);
    void SweepFinished();

    TimeState time;
    std::vector<std::unique_ptr<EngineService>> services;
    std::vector<EngineService*> servicePointers;
    EngineConfig config;
    bool initialized = false;

    // Set while Instantiate copies a tree: source id -> reserved copy id.
    std::unordered_map<uint64_t, ObjectId>* copyMap = nullptr;

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_{1};
    std::vector<uint32_t> freeSlots_;

    // Every object, live or template, in creation order; destroyed ones leave holes until the next flush.
    std::vector<std::unique_ptr<GameObject>> objects_;
    int objectHoles_ = 0;

    CallList update_, lateUpdate_, fixedUpdate_;
    std::vector<Component*> pendingStart_;

    struct PendingDestroy {
        ObjectId id;
        double at;  // scaled time; 0 for the end of this frame
    };
    std::vector<PendingDestroy> destroys_;

    std::vector<ScheduledSequence> sequences_;
    uint64_t nextSequenceId_ = 1;
    int sequenceWalk_ = 0;
    friend struct WorldAccess;
};

}  // namespace tb
