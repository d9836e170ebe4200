#pragma once
// A world with the physics service, stepped one fixed step per frame, with helpers to build bodies
// and a listener component that records the contact and trigger calls it receives.

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/support/fixtures.h"

namespace tb::test {

struct ContactRecord {
    std::string what;   // "enter", "stay", "exit", "trigger-enter", ...
    std::string other;  // the other collider's object
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int step = 0;
};

class ContactListener final : public Component {
    TB_COMPONENT(ContactListener)
public:
    std::vector<ContactRecord> records;
    int Count(const std::string& what) const;
    const ContactRecord* First(const std::string& what) const;

    void OnCollisionEnter(const Collision& c) override { Add("enter", c); }
    void OnCollisionStay(const Collision& c) override { Add("stay", c); }
    void OnCollisionExit(const Collision& c) override { Add("exit", c); }
    void OnTriggerEnter(Collider* c) override { AddTrigger("trigger-enter", c); }
    void OnTriggerStay(Collider* c) override { AddTrigger("trigger-stay", c); }
    void OnTriggerExit(Collider* c) override { AddTrigger("trigger-exit", c); }

private:
    void Add(const char* what, const Collision& c);
    void AddTrigger(const char* what, Collider* c);
};

class PhysicsFixture : public CoreFixture {
protected:
    void SetUp() override;

    // A static 40 x 1 x 40 box whose top is at y = 0.
    BoxCollider* CreateFloor();
    // A box of 'size' at 'position'; mass 0 makes it static.
    Rigidbody* CreateBox(Vector3 position, Vector3 size = Vector3::one(), float mass = 1.0f,
                         std::string name = "box");
    Rigidbody* CreateSphere(Vector3 position, float radius = 0.5f, float mass = 1.0f,
                            std::string name = "sphere");
    ContactListener* Listen(Component* on);
    // One fixed step.
    void StepOnce() { Step(1); }
    int stepCount() const;
};

}  // namespace tb::test
