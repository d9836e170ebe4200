/*
 * Runs the game's frame and owns the objects in it. Engine::Tick advances the clocks, then drives
 * starts, fixed steps, updates, animation, late updates and rendering in a fixed order, calling
 * components through the World's call lists and services in the order they were added. Game code
 * can create, disable or destroy things from inside those calls, so lists are walked by index,
 * removals leave null holes, and queued destroys wait for the end of the frame, when the holes are
 * also squeezed out. Init must come before Tick, and Shutdown tears down objects before services.
 */
#include "engine/core/engine.h"

#include "engine/core/profile.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace tb {

// =============================================================================================
// Call lists

void CallList::Add(Component* c, int& slot) {
    // The slot is both position and membership flag: negative means not listed, so adding twice
    // does nothing.
    if (slot >= 0) return;
    slot = static_cast<int>(items.size());
    items.push_back(c);
}

// Leaves a hole instead of erasing, so the slots of other components and a walk in progress stay
// valid; FlushDestroys closes the holes later.
void CallList::Remove(int& slot) {
    if (slot < 0) return;
    items[slot] = nullptr;
    slot = -1;
    ++holes;
}

// =============================================================================================
// World: ids

World& World::Get() {
    static World w;
    return w;
}

ObjectId World::Register(Object* o) {
    ObjectId id = Reserve();
    Fill(id, o);
    return id;
}

// Hands out an id before its object exists; Fill attaches the object afterwards. A reused slot
// keeps the generation that Release raised, so ids of its former owner no longer match.
ObjectId World::Reserve() {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    return {index, slots_[index].generation};
}

void World::Fill(ObjectId id, Object* o) {
    // An id released since it was reserved fails the generation check, and the object is not
    // attached.
    if (id.index < slots_.size() && slots_[id.index].generation == id.generation) slots_[id.index].object = o;
}

// Raising the generation retires the old id: after {5, 2} is released, slot 5 is handed out again
// as {5, 3}. Releasing {5, 2} a second time fails the check, so the slot cannot enter the free
// list twice. Index 0 is never released.
void World::Release(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    freeSlots_.push_back(id.index);
}

// =============================================================================================
// World: objects

void World::Adopt(std::unique_ptr<GameObject> go) {
    // The object remembers its place so that DestroyNow can free it without a search.
    go->worldIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(go));
}

std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& go : objects_)
        if (go && go->live_ && !go->destroyPending() && (includeInactive || go->activeInHierarchy_))
            out.push_back(go.get());
    return out;
}

void World::RegisterCallbacks(Component* c) {
    if (c->registered_) return;
    c->registered_ = true;
    uint32_t mask = c->CallbackMask();
    if (mask & kCallUpdate) update_.Add(c, c->listSlots_[0]);
    if (mask & kCallLateUpdate) lateUpdate_.Add(c, c->listSlots_[1]);
    if (mask & kCallFixedUpdate) fixedUpdate_.Add(c, c->listSlots_[2]);
    // Start runs once in a component's life, so one that is enabled again after it has started is
    // not queued.
    if (!c->started_ && c->startSlot_ < 0) {
        c->startSlot_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(c);
    }
}

void World::UnregisterCallbacks(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    update_.Remove(c->listSlots_[0]);
    lateUpdate_.Remove(c->listSlots_[1]);
    fixedUpdate_.Remove(c->listSlots_[2]);
    if (c->startSlot_ >= 0) {
        // Nulled and not erased, since the start slots of the components behind it are positions
        // in this list.
        pendingStart_[c->startSlot_] = nullptr;
        c->startSlot_ = -1;
    }
}

void World::EnableComponent(Component* c) {
    if (c->registered_) return;
    // Registered before the callback, so an OnEnable that disables its own component finds it
    // registered and the disable takes full effect.
    RegisterCallbacks(c);
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    if (!c->registered_) return;
    // Unregistered first, so a nested disable from OnDisable returns at once and the callback is
    // not repeated.
    UnregisterCallbacks(c);
    c->OnDisable();
}

// Components are handled one at a time: the first gets both Awake and OnEnable before the second
// gets Awake. Code in Awake cannot count on its later siblings being awake.
void World::OnBecameActive(GameObject* go) {
    // Index loop: Awake may add components to this same object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyPending()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!go->activeInHierarchy_) return;  // Awake deactivated its own object
        }
        if (c->enabled_) EnableComponent(c);
        // OnEnable may have deactivated the object too; the components after it then wait for the
        // next activation.
        if (!go->activeInHierarchy_) return;
    }
}

// Components that are not registered get no OnDisable, but StopOwnedBy is called for them as well.
void World::OnBecameInactive(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        StopOwnedBy(c);
        DisableComponent(c);
    }
}

// A template destroyed without delay goes at once; a transform is refused because its game object
// cannot do without it. Anything else waits for FlushDestroys, so callers may still use the object
// for the rest of the frame.
void World::QueueDestroy(Object* o, float delay) {
    if (o->destroyPending_) return;
    if (auto* go = dynamic_cast<GameObject*>(o); go && go->isTemplate() && delay <= 0) {
        DestroyNow(go);
        return;
    }
    if (dynamic_cast<Transform*>(o)) {
        Log::Errorf(
            "Destroying the transform component is not permitted. Destroy the game object '{}' instead.",
            static_cast<Transform*>(o)->name());
        return;
    }
    // Keeps the id and not the pointer, as the object may be gone by then. A delay of 2 at time 10
    // is due at 12 in scaled time, so it does not run down while the game is paused; 0 means the
    // next flush.
    destroys_.push_back({o->instanceId(), delay > 0 ? time.time + delay : 0.0});
}

// The component gets OnDisable, then OnDestroy, and is freed by the erase, so 'c' must not be used
// after it. A component that never woke gets no OnDestroy.
void World::DestroyComponentNow(Component* c) {
    if (dynamic_cast<Transform*>(c)) return;
    GameObject* go = c->gameObject();
    c->destroyPending_ = true;
    StopOwnedBy(c);
    if (c->registered_) DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    auto& list = go->components_;
    // Looked up after the callbacks, since they may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyNow(GameObject* root) {
    // A negative index marks an object that the world does not hold or has already freed.
    if (!root || root->worldIndex_ < 0) return;
    // Deactivate the subtree first (OnDisable), then OnDestroy and free it bottom-up.
    std::vector<GameObject*> tree;
    // Each object enters 'tree' before its children, so walking it backwards meets children before
    // their parents.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        g->destroyPending_ = true;
        for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
    }
    // The whole subtree gets its OnDisable calls before any OnDestroy runs, so an OnDestroy here
    // finds every object of the subtree still allocated but inactive.
    for (GameObject* g : tree) {
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            OnBecameInactive(g);
        }
    }
    for (GameObject* g : tree)
        for (auto& c : g->components_)
            if (c->awoken_ && !c->destroyPending_) {
                // Set before the call, and checked above, so that a component gets OnDestroy once.
                c->destroyPending_ = true;
                c->OnDestroy();
            }
    // A parent outside the subtree would otherwise keep a pointer to a freed child.
    root->transform_->DetachFromParent();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        // Objects that were already inactive did not pass through OnBecameInactive, so this is
        // where their components are covered.
        for (auto& c : g->components_) StopOwnedBy(c.get());
        int index = g->worldIndex_;
        g->worldIndex_ = -1;
        // The children were freed earlier in this loop, so their pointers are dropped before the
        // destructor runs.
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
        // Leaves a null entry, so the indices of all other objects stay right until FlushDestroys
        // compacts the list.
        objects_[index].reset();
        ++objectHoles_;
    }
}

void World::FlushDestroys() {
    // Destroys queued during this flush (from OnDestroy) run in the same flush.
    for (size_t i = 0; i < destroys_.size();) {
        // Copied because the destroy below can queue more entries and move the vector's storage.
        PendingDestroy d = destroys_[i];
        if (d.at > 0 && d.at > time.time) {
            ++i;
            continue;
        }
        // Removed before it runs, and i stays put because the next entry has moved into this
        // place.
        destroys_.erase(destroys_.begin() + static_cast<long>(i));
        Object* o = Resolve(d.id);
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(c);
    }
    // Compacts only when more than a quarter is holes, to spread the cost: of 100 entries, 25
    // holes stay and 26 trigger it. Every index must then be rewritten.
    if (objectHoles_ > 0 && objectHoles_ * 4 > static_cast<int>(objects_.size())) {
        std::erase_if(objects_, [](auto& p) { return !p; });
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = static_cast<int>(i);
        objectHoles_ = 0;
    }
    auto squeeze = [](CallList& list, int slotIndex) {
        // Closing holes during a walk would shift entries under its index, and some components
        // would be skipped.
        if (list.holes == 0 || list.walking) return;
        std::erase(list.items, nullptr);
        // Every remaining component has moved, so its stored slot is renewed; a stale one would
        // make Remove clear another component's entry.
        for (size_t i = 0; i < list.items.size(); ++i)
            list.items[i]->listSlots_[slotIndex] = static_cast<int>(i);
        list.holes = 0;
    };
    squeeze(update_, 0);
    squeeze(lateUpdate_, 1);
    squeeze(fixedUpdate_, 2);
}

// The roots are gathered first because callbacks during destruction may add objects and move the
// list; children go with their roots.
void World::DestroyScene(int sceneSerial) {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go && go->scene_ == sceneSerial && !go->transform_->parent()) roots.push_back(go.get());
    for (GameObject* g : roots) DestroyNow(g);
    destroys_.clear();
}

void World::DestroyEverything() {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go && !go->transform_->parent()) roots.push_back(go.get());
    for (GameObject* g : roots) DestroyNow(g);
    destroys_.clear();
    // Comes after the objects, so their callbacks still find the sequence list intact.
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    objects_.clear();
    objectHoles_ = 0;
    update_ = {};
    lateUpdate_ = {};
    fixedUpdate_ = {};
    pendingStart_.clear();
}

// =============================================================================================
// World: frame stages

void World::RunStarts() {
    // Starts may enable more components; keep going until none is pending.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        // Components enabled by a Start go into the emptied list and run in the next round,
        // leaving this batch unchanged.
        batch.swap(pendingStart_);
        // The stored slots refer to the list just swapped out. Left set, disabling a component
        // during this batch would write to a wrong place in the new list.
        for (Component* c : batch)
            if (c) c->startSlot_ = -1;
        for (Component* c : batch) {
            // A component disabled by an earlier Start in the batch is passed over; it is queued
            // again when enabled, since started_ is still false.
            if (!c || c->started_ || !c->registered_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Checks the size at each pass and reads the entry afresh, so the list may grow or gain holes
// during a call. The walking count keeps FlushDestroys from compacting it meanwhile.
template <class Fn>
static void Walk(CallList& list, Fn&& call) {
    ++list.walking;
    // Entries added during the walk are visited too, but only once they have started.
    for (size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i];
        if (c && c->hasStarted()) call(c);
    }
    --list.walking;
}

void World::RunFixedUpdates() {
    Walk(fixedUpdate_, [](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdates() {
    Walk(update_, [](Component* c) { c->Update(); });
}
void World::RunLateUpdates() {
    Walk(lateUpdate_, [](Component* c) { c->LateUpdate(); });
}

// =============================================================================================
// Time

float Time::time() {
    auto& t = World::Get().time;
    // During a fixed step, game code sees the step's own clock, so the same code works in Update
    // and FixedUpdate.
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::deltaTime() {
    auto& t = World::Get().time;
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(World::Get().time.unscaledTime);
}
float Time::unscaledDeltaTime() {
    return World::Get().time.unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return World::Get().time.fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(World::Get().time.fixedTime);
}
float Time::timeScale() {
    return World::Get().time.timeScale;
}
int Time::frameCount() {
    return World::Get().time.frameCount;
}
bool Time::inFixedTimeStep() {
    return World::Get().time.inFixedStep;
}
float Time::maximumDeltaTime() {
    return World::Get().time.maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float s) {
    World::Get().time.maximumDeltaTime = s;
}
void Time::SetTimeScale(float scale) {
    World::Get().time.timeScale = scale < 0 ? 0 : scale;
}
void Time::SetFixedDeltaTime(float step) {
    // Other values are ignored: with a step of 0 the loop in Tick would never use up its
    // accumulator.
    if (step > 0) World::Get().time.fixedDeltaTime = step;
}
double Time::realtimeSinceStartup() {
    // The clock starts at the first call of this function, not at program start.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// =============================================================================================
// Engine

void Engine::Init(const EngineConfig& config) {
    World& w = World::Get();
    // A second Init first tears down the running world, so no objects or services carry over.
    if (w.initialized) Shutdown();
    w.config = config;
    w.time = {};
    w.time.fixedDeltaTime = config.fixedDeltaTime;
    w.initialized = true;
    quit_ = false;
    Random::InitState(config.seed);
    SceneManager::Reset();
}

void Engine::Shutdown() {
    World& w = World::Get();
    // Objects go while the services still exist, so OnDestroy can use them.
    w.DestroyEverything();
    // Services go last-added first, so a service may rely on the ones added before it.
    while (!w.services.empty()) w.services.pop_back();
    w.servicePointers.clear();
    SceneManager::Reset();
    w.initialized = false;
}

bool Engine::initialized() {
    return World::Get().initialized;
}
const EngineConfig& Engine::config() {
    return World::Get().config;
}

EngineService* Engine::AddService(std::unique_ptr<EngineService> service) {
    World& w = World::Get();
    EngineService* raw = service.get();
    w.services.push_back(std::move(service));
    // A plain list of the same services in the same order; the World keeps ownership, and the
    // pointer is valid until Shutdown.
    w.servicePointers.push_back(raw);
    return raw;
}

const std::vector<EngineService*>& Engine::Services() {
    return World::Get().servicePointers;
}

size_t Engine::liveObjectCount() {
    // Counts inactive objects too, and builds a full list at each call.
    return World::Get().AllObjects(true).size();
}

void Engine::Tick(double unscaledDeltaTime) {
    World& w = World::Get();
    TimeState& t = w.time;
    // With a maximum of 0.1, a stall of 0.5 s counts as 0.1 s, which limits how many fixed steps
    // one frame must catch up on; a negative time counts as 0.
    double frame = std::min(std::max(unscaledDeltaTime, 0.0), static_cast<double>(t.maximumDeltaTime));
    t.frameCount += 1;
    t.unscaledDeltaTime = static_cast<float>(frame);
    t.unscaledTime += frame;
    double scaled = frame * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    // 2. first-frame calls
    {
        TB_PROFILE_ZONE("starts");
        // Before the fixed steps, so components enabled since the last frame have started when
        // their first FixedUpdate comes.
        w.RunStarts();
    }

    // 3. fixed steps; scaled time drives the accumulator, so none run while the time scale is 0
    t.accumulator += scaled;
    // The time the fixed steps have reached so far. At time 1.05 with 0.05 in the accumulator and
    // a step of 0.02, it is 1.00; steps then run at 1.02 and 1.04, and 0.01 stays for the next
    // frame.
    double stepStart = t.time - t.accumulator;
    {
        TB_PROFILE_ZONE("fixed steps");
        // The small slack keeps rounding from putting off a step that is due. The time scale is
        // read again each round, so a step that pauses the game ends the loop.
        while (t.accumulator >= t.fixedDeltaTime - 1e-7 && t.timeScale > 0) {
            t.accumulator -= t.fixedDeltaTime;
            stepStart += t.fixedDeltaTime;
            t.fixedTime = stepStart;
            // Stays set through the services' steps and the resumed sequences, so they all read
            // the fixed clock.
            t.inFixedStep = true;
            ++t.fixedStepCount;
            {
                TB_PROFILE_ZONE("game fixed step");
                w.RunFixedUpdates();
            }
            for (auto* s : w.servicePointers) {
                TB_PROFILE_ZONE_DYNAMIC(s->Name());
                s->FixedStep(t.fixedDeltaTime);
            }
            w.ResumeWaiting(WaitKind::FixedStep);
            t.inFixedStep = false;
            w.RunStarts();  // objects made during the step start before the next one
        }
    }

    // 4-5. input, per-frame calls, sequences
    for (auto* s : w.servicePointers) s->SampleInput();
    {
        TB_PROFILE_ZONE("game logic");
        w.RunUpdates();
        // Sequences waiting for the next frame continue after every Update, and so see this
        // frame's results.
        w.ResumeWaiting(WaitKind::NextFrame);
    }

    // 6-8. animation, after-frame calls, rendering
    for (auto* s : w.servicePointers) {
        TB_PROFILE_ZONE_DYNAMIC(s->Name());  // animation, and the crowd's agents in navigation
        s->Animate(t.deltaTime);
    }
    {
        TB_PROFILE_ZONE("game after frame");
        // Runs after the services have animated, so LateUpdate can adjust the outcome before it is
        // rendered.
        w.RunLateUpdates();
    }
    {
        TB_PROFILE_ZONE("render");
        for (auto* s : w.servicePointers) s->Render();
    }

    // 9. end of frame
    {
        TB_PROFILE_ZONE("end of frame");
        w.ResumeWaiting(WaitKind::EndOfFrame);
        for (auto* s : w.servicePointers) s->EndOfFrame();
    }
    w.SweepFinished();

    // 10. deferred destroys and scene switch
    w.FlushDestroys();
    // Last of all, when no list is being walked and the destroys that were due have been carried
    // out.
    SceneManager::ProcessPendingLoad();
}

}  // namespace tb
