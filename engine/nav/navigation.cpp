/*
 * Moves the registered agents over a navigation mesh with a Detour crowd and copies the crowd's
 * positions back into their transforms. Agents stay in agents_ with or without a mesh; SetNavMesh
 * builds a crowd and places them in it, and UnloadNavMesh takes them out again. A crowdIndex_ of 0
 * or more means that the agent is in the live crowd, so methods test it before they ask the crowd
 * about an agent. UpdateAgents picks up objects moved by hand, steps the crowd, then writes the
 * results back and applies the stopping distance.
 */
#include "engine/nav/navigation.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <cmath>

#include "engine/core/data_root.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_impl.h"

namespace tb {

// The crowd works on the dtNavMesh owned by mesh_, so it has to be freed first. On destruction
// this follows from the member order in the header: impl_ is declared after mesh_ and so destroyed
// before it.
struct NavigationService::Impl {
    dtCrowd* crowd = nullptr;
    // Scratch for the remaining-distance walk; kept here so queries never allocate.
    static constexpr int kMaxCorners = 256;
    // Mutable because RemainingDistance is const. All agents share this one buffer, so two
    // distance queries must not run at the same time.
    mutable float corners[kMaxCorners * 3];
    mutable unsigned char cornerFlags[kMaxCorners];
    ~Impl() { dtFreeCrowd(crowd); }
};

namespace {

// Avoidance sampling per quality (None uses no avoidance at all): adaptive divisions, rings, depth.
void SetAvoidanceQualities(dtCrowd& crowd) {
    const unsigned char table[4][3] = {{5, 1, 1}, {5, 2, 1}, {5, 2, 2}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Starts from slot 0 so that fields not set here keep Detour's defaults. Slot 0 is itself
        // rewritten on the first pass, which does no harm because the same four fields are set
        // again for each row.
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = table[i][0];
        p.adaptiveRings = table[i][1];
        p.adaptiveDepth = table[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

dtCrowdAgentParams ParamsFor(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius();
    p.height = a.height();
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = a.speed();
    p.collisionQueryRange = a.radius() * 12.0f;
    p.pathOptimizationRange = a.radius() * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.obstacleAvoidanceType() != ObstacleAvoidanceType::None)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = static_cast<unsigned char>(a.obstacleAvoidanceType());
    p.separationWeight = 2.0f;
    return p;
}

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

bool Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Adds up the legs from 'from' through each point in turn: from the origin through (3, 0, 0) and
// (3, 0, 4) gives 3 + 4 = 7. No points give 0.
float PolylineLength(Vector3 from, const float* points, int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 p = ToVector(points + i * 3);
        sum += Vector3::Distance(from, p);
        from = p;
    }
    return sum;
}

}  // namespace

NavigationService::NavigationService(NavigationConfig config)
    : config_(config), impl_(std::make_unique<Impl>()) {}
NavigationService::~NavigationService() = default;

bool NavigationService::LoadNavMesh(const std::string& path) {
    std::string error;
    auto mesh = NavMesh::Load(DataRoot::Resolve(path), &error);
    if (!mesh) {
        Log::Errorf("Navigation mesh {}", error);
        UnloadNavMesh();
        return false;
    }
    SetNavMesh(std::move(mesh));
    return true;
}

void NavigationService::UnloadNavMesh() {
    // Resets only the index, since the whole crowd goes; the agents stay listed and can join the
    // next mesh.
    for (auto& ref : agents_)
        if (NavMeshAgent* a = ref.get()) a->crowdIndex_ = -1;
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    mesh_.reset();
}

void NavigationService::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
    UnloadNavMesh();
    if (!mesh) return;
    mesh_ = std::move(mesh);
    impl_->crowd = dtAllocCrowd();
    if (!impl_->crowd || !impl_->crowd->init(config_.maxAgents, config_.maxAgentRadius, mesh_->impl().mesh)) {
        Log::Error("Navigation: could not make the crowd");
        UnloadNavMesh();
        return;
    }
    SetAvoidanceQualities(*impl_->crowd);
    // Agents enabled before the mesh came are waiting in the list. One too far from the mesh stays
    // out of the crowd with crowdIndex_ at -1.
    for (auto& ref : agents_)
        if (NavMeshAgent* a = ref.get()) Place(a, a->transform()->position());
}

int NavigationService::activeAgentCount() const {
    int n = 0;
    for (auto& ref : agents_)
        if (NavMeshAgent* a = ref.get(); a && a->crowdIndex_ >= 0) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Membership

void NavigationService::Register(NavMeshAgent* agent) {
    agent->listIndex_ = static_cast<int>(agents_.size());
    agents_.emplace_back(agent);
    if (impl_->crowd) Place(agent, agent->transform()->position());
}

void NavigationService::Unregister(NavMeshAgent* agent) {
    Remove(agent);
    int i = agent->listIndex_;
    if (i < 0 || i >= static_cast<int>(agents_.size())) return;
    // Fills the gap with the last entry, so removal shifts nothing: taking out index 1 of 4 moves
    // entry 3 to 1 and updates its listIndex_. When the agent is itself last it is assigned to
    // itself, which is why its own listIndex_ is cleared only at the end.
    agents_[i] = agents_.back();
    if (NavMeshAgent* moved = agents_[i].get()) moved->listIndex_ = i;
    agents_.pop_back();
    agent->listIndex_ = -1;
}

bool NavigationService::Place(NavMeshAgent* agent, Vector3 position) {
    // Gives up any old slot first, so a placed agent loses its target here, and each early return
    // below leaves it out of the crowd.
    Remove(agent);
    if (!impl_->crowd) return false;
    const dtNavMeshQuery* query = impl_->crowd->getNavMeshQuery();
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&position.x, &config_.searchExtents.x, impl_->crowd->getFilter(0), &ref, nearest);
    if (!ref) {
        Log::Warningf("NavMeshAgent on '{}' is not near the navigation mesh at ({:.1f}, {:.1f}, {:.1f})",
                      agent->gameObject()->name(), position.x, position.y, position.z);
        return false;
    }
    dtCrowdAgentParams params = ParamsFor(*agent);
    int index = impl_->crowd->addAgent(nearest, &params);
    if (index < 0) {
        Log::Errorf("NavMeshAgent on '{}': the crowd is full ({} agents)", agent->gameObject()->name(),
                    config_.maxAgents);
        return false;
    }
    agent->crowdIndex_ = index;
    agent->stopped_ = false;
    // Frame numbers start at 1, so 0 marks the cached distance as out of date.
    agent->cachedFrame_ = 0;
    agent->transform()->SetPosition(ToVector(nearest));
    // Read back instead of kept from 'nearest', so that rounding in the transform does not look
    // like a move by hand to UpdateAgents.
    agent->lastWritten_ = agent->transform()->position();
    return true;
}

void NavigationService::Remove(NavMeshAgent* agent) {
    if (agent->crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent->crowdIndex_);
    agent->crowdIndex_ = -1;
    agent->stopped_ = false;
}

void NavigationService::PushSettings(NavMeshAgent* agent) {
    if (agent->crowdIndex_ < 0) return;
    dtCrowdAgentParams params = ParamsFor(*agent);
    impl_->crowd->updateAgentParameters(agent->crowdIndex_, &params);
}

// ---------------------------------------------------------------------------------------------
// Paths

bool NavigationService::SetDestination(NavMeshAgent* agent, Vector3 target) {
    if (agent->crowdIndex_ < 0) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->crowd->getNavMeshQuery()->findNearestPoly(&target.x, &config_.searchExtents.x,
                                                     impl_->crowd->getFilter(0), &ref, nearest);
    // The crowd only records the request; the path is found during later updates, and PathPending
    // is true until then. With no polygon near the target the agent keeps its earlier path and
    // state.
    if (!ref || !impl_->crowd->requestMoveTarget(agent->crowdIndex_, ref, nearest)) return false;
    agent->stopped_ = false;
    agent->cachedFrame_ = 0;
    return true;
}

void NavigationService::ResetPath(NavMeshAgent* agent) {
    if (agent->crowdIndex_ < 0) return;
    impl_->crowd->resetMoveTarget(agent->crowdIndex_);
    agent->stopped_ = false;
    agent->cachedFrame_ = 0;
}

bool NavigationService::PathPending(const NavMeshAgent* agent) const {
    return agent->crowdIndex_ >= 0 && Pending(*impl_->crowd->getAgent(agent->crowdIndex_));
}

bool NavigationService::HasPath(const NavMeshAgent* agent) const {
    if (agent->crowdIndex_ < 0) return false;
    return agent->stopped_ ||
           impl_->crowd->getAgent(agent->crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavigationService::RemainingDistance(const NavMeshAgent* agent) const {
    if (agent->crowdIndex_ < 0) return 0;
    const dtCrowdAgent& ag = *impl_->crowd->getAgent(agent->crowdIndex_);
    Vector3 pos = ToVector(ag.npos);
    if (agent->stopped_) return Vector3::Distance(pos, agent->pathEnd_);
    // Infinity keeps a test such as 'remaining <= stopping distance' from passing before the path
    // is known.
    if (Pending(ag)) return Mathf::Infinity;
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    // The crowd's few corners reach the end on short paths; longer ones are walked in full.
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        return PolylineLength(pos, ag.cornerVerts, ag.ncorners);
    // The crowd holds only the next few corners, so a longer path is pulled straight through the
    // corridor's polygons. If that yields no corner, the direct distance to the target is used.
    int count = 0;
    impl_->crowd->getNavMeshQuery()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                                      ag.corridor.getPathCount(), impl_->corners,
                                                      impl_->cornerFlags, nullptr, &count, Impl::kMaxCorners);
    if (count == 0) return Vector3::Distance(pos, ToVector(ag.corridor.getTarget()));
    return PolylineLength(pos, impl_->corners, count);
}

Vector3 NavigationService::Velocity(const NavMeshAgent* agent) const {
    if (agent->crowdIndex_ < 0) return {};
    const dtCrowdAgent& ag = *impl_->crowd->getAgent(agent->crowdIndex_);
    return ag.state == DT_CROWDAGENT_STATE_OFFMESH ? agent->linkVelocity_ : ToVector(ag.vel);
}

bool NavigationService::OnOffMeshLink(const NavMeshAgent* agent) const {
    return agent->crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(agent->crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

// ---------------------------------------------------------------------------------------------
// The frame

void NavigationService::UpdateAgents(float dt) {
    // A zero dt would also divide by zero in the link velocity below.
    if (!impl_->crowd || dt <= 0) return;
    dtCrowd& crowd = *impl_->crowd;

    // An object moved by hand since the last step takes its agent along.
    for (auto& ref : agents_) {
        NavMeshAgent* a = ref.get();
        if (!a || a->crowdIndex_ < 0) continue;
        Vector3 p = a->transform()->position();
        if ((p - a->lastWritten_).sqrMagnitude() > 1e-6f) {
            const dtCrowdAgent& ag = *crowd.getAgent(a->crowdIndex_);
            // Worked out before Place, which gives the agent a new slot without a target. A
            // stopped agent is not sent on again.
            bool resume = !a->stopped_ && (ag.targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ag));
            Vector3 target = a->destination_;
            if (Place(a, p) && resume) SetDestination(a, target);
        }
    }

    crowd.update(dt, nullptr);
    ++frame_;

    for (auto& ref : agents_) {
        NavMeshAgent* a = ref.get();
        if (!a || a->crowdIndex_ < 0) continue;
        const dtCrowdAgent& ag = *crowd.getAgent(a->crowdIndex_);
        Transform* t = a->transform();
        Vector3 p = ToVector(ag.npos);
        // The crowd carries an agent over a link without a velocity of its own; report how fast it goes.
        a->linkVelocity_ = ag.state == DT_CROWDAGENT_STATE_OFFMESH ? (p - a->lastWritten_) / dt : Vector3{};
        t->SetPosition(p);
        // Updated only after the link velocity has used the previous position; the other way round
        // it would come out as zero.
        a->lastWritten_ = t->position();
        Vector3 v = Velocity(a);
        // Height is ignored, and at 0.1 units per second or less the agent keeps its heading
        // instead of following tiny drifts.
        if (a->updateRotation && v.x * v.x + v.z * v.z > 0.01f) {
            // Yaw 0 faces +z and 90 faces +x, hence x comes first: a velocity of (1, 0, 0) gives
            // 90.
            float yaw = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
            // At 120 degrees per second and a dt of 0.02 it turns by at most 2.4 degrees. Pitch
            // and roll end up at 0.
            float now = Mathf::MoveTowardsAngle(t->eulerAngles().y, yaw, a->settings_.angularSpeed * dt);
            t->SetRotation(Quaternion::Euler(0, now, 0));
        }
        // Detour has no stopping distance: once inside it the agent lets go of the crowd's steering
        // and coasts to a halt, keeping its destination.
        if (a->settings_.stoppingDistance > 0 && !a->stopped_ &&
            ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.state == DT_CROWDAGENT_STATE_WALKING) {
            float left = RemainingDistance(a);
            a->cachedRemaining_ = left;  // the game's own query this frame reuses it
            a->cachedFrame_ = frame_;
            if (left <= a->settings_.stoppingDistance) {
                a->cachedFrame_ = 0;  // stopped agents measure to the path's end instead
                // Taken for RemainingDistance, because the crowd has no target once the next call
                // has run.
                a->pathEnd_ = ToVector(ag.corridor.getTarget());
                crowd.resetMoveTarget(a->crowdIndex_);
                a->stopped_ = true;
            }
        }
    }
}

}  // namespace tb
