/*
 * Builds the world the physics tests run in. SetUp installs the physics service on top of the core
 * fixture, and the helpers then create named objects with a collider and, where one is wanted, a
 * Rigidbody. A ContactListener added through Listen turns collision and trigger callbacks into
 * records stamped with the frame count, which Count and First search by exact text.
 */
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>

#include "engine/core/time.h"

namespace tb::test {

int ContactListener::Count(const std::string& what) const {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.what == what; }));
}
const ContactRecord* ContactListener::First(const std::string& what) const {
    // The result points into the vector, so a record added later can leave it dangling; read it
    // before stepping again.
    for (auto& r : records)
        if (r.what == what) return &r;
    return nullptr;
}
void ContactListener::Add(const char* what, const Collision& c) {
    records.push_back({what, c.gameObject->name(), c.relativeVelocity, c.contacts, Time::frameCount()});
}
void ContactListener::AddTrigger(const char* what, Collider* c) {
    // A trigger callback carries only the collider, so velocity and contacts stay empty.
    records.push_back({what, c->gameObject()->name(), {}, {}, Time::frameCount()});
}

void PhysicsFixture::SetUp() {
    CoreFixture::SetUp();
    frameTime = 0.02;  // one fixed step per frame
    Engine::AddService(CreatePhysicsService());
}

BoxCollider* PhysicsFixture::CreateFloor() {
    auto* go = GameObject::Create("floor");
    go->transform()->SetPosition({0, -0.5f, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({40, 1, 40});
    return box;
}

Rigidbody* PhysicsFixture::CreateBox(Vector3 position, Vector3 size, float mass, std::string name) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    // The collider is already attached, so the object stays in the world without a body; the
    // caller gets null.
    if (mass <= 0) return nullptr;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

Rigidbody* PhysicsFixture::CreateSphere(Vector3 position, float radius, float mass, std::string name) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

ContactListener* PhysicsFixture::Listen(Component* on) {
    return on->gameObject()->AddComponent<ContactListener>();
}

}  // namespace tb::test
