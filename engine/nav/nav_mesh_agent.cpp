/*
 * Forwards a component's movement calls to the navigation service, which holds the path and the
 * crowd state; the agent itself keeps its settings, its last accepted destination and a cached
 * distance. OnEnable must find the service before anything else has effect. Until then, and again
 * after OnDisable, queries answer false or zero and commands do nothing beyond storing settings.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/log.h"
#include "engine/nav/navigation.h"

namespace tb {

// The service pointer and crowd index keep their defaults, so a copy has a destination but no
// path, and joins the crowd through its own OnEnable.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      updateRotation(other.updateRotation),
      settings_(other.settings_),
      destination_(other.destination_) {}

void NavMeshAgent::OnEnable() {
    service_ = NavigationService::Get();
    if (!service_) {
        // SetDestination shares this flag, so an agent logs one error at most, whichever call
        // fails first.
        if (!warnedIdle_)
            Log::Errorf("NavMeshAgent on '{}': the engine has no navigation service", gameObject()->name());
        warnedIdle_ = true;
        return;
    }
    service_->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (service_) service_->Unregister(this);
    service_ = nullptr;
}

template <class T>
void NavMeshAgent::Change(T Settings::*field, T value) {
    // Stored even without a service, so values set while disabled are kept.
    settings_.*field = value;
    if (service_) service_->PushSettings(this);
}

void NavMeshAgent::SetSpeed(float v) {
    Change(&Settings::speed, v);
}
void NavMeshAgent::SetAcceleration(float v) {
    Change(&Settings::acceleration, v);
}
void NavMeshAgent::SetRadius(float v) {
    Change(&Settings::radius, v);
}
void NavMeshAgent::SetHeight(float v) {
    Change(&Settings::height, v);
}
void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType q) {
    Change(&Settings::avoidance, q);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // A registered agent can still lack a place on the mesh; its index is then negative.
    if (!service_ || crowdIndex_ < 0) {
        if (!warnedIdle_)
            Log::Errorf(
                "NavMeshAgent on '{}': SetDestination needs an enabled agent placed on a navigation mesh",
                gameObject()->name());
        warnedIdle_ = true;
        return false;
    }
    // A refused target leaves destination_ at the previous one.
    if (!service_->SetDestination(this, target)) return false;
    destination_ = target;
    return true;
}

bool NavMeshAgent::hasPath() const {
    return service_ && service_->HasPath(this);
}
bool NavMeshAgent::pathPending() const {
    return service_ && service_->PathPending(this);
}
Vector3 NavMeshAgent::velocity() const {
    return service_ ? service_->Velocity(this) : Vector3{};
}
bool NavMeshAgent::isOnOffMeshLink() const {
    return service_ && service_->OnOffMeshLink(this);
}

float NavMeshAgent::remainingDistance() const {
    if (!service_) return 0;
    // Callers ask every fixed step; the answer only changes when the crowd steps.
    if (cachedFrame_ != service_->frame_) {
        cachedRemaining_ = service_->RemainingDistance(this);
        cachedFrame_ = service_->frame_;
    }
    return cachedRemaining_;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!service_ || !service_->Place(this, position)) return false;
    // Read back after placement, since the agent lands on the nearest mesh point, which may differ
    // from 'position'.
    destination_ = transform()->position();
    return true;
}

void NavMeshAgent::ResetPath() {
    // destination_ keeps the old target; hasPath is the call that tells whether a path remains.
    if (service_) service_->ResetPath(this);
}

}  // namespace tb
