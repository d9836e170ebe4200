// 200 dynamic bodies and a 12-link driven chain falling onto a height field: one step through the
// engine (Engine::Tick at the fixed step, so bodies, drives, write-back and contact events) against
// the same world stepped with Bullet directly. Prints both costs and their ratio (target: 1.2 at most).

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

// Times the same falling pile and driven chain in two implementations and compares their cost per
// step. The helper functions below give both scenes their heights, positions, masses and drive
// targets, so a change there reaches both, while sizes, drive constants and solver settings are
// written out in each scene and must be kept in step by hand. RunSteps builds a fresh scene for
// each iteration, takes one untimed step and times the rest. The reporter turns the totals into
// microseconds per step, from which main prints the ratio.
constexpr float kStep = 0.02f;
constexpr int kStepsPerRun = 150;  // three seconds: the fall, the pile-up and the settling
constexpr int kBodies = 200;
constexpr int kLinks = 12;
constexpr int kField = 65;
constexpr float kFieldSize = 64.0f;

// The scene, shared by both versions.
float FieldHeight(int i, int j) {
    // The result stays within -1.5 to 1.5, the height bounds that BulletScene passes to its
    // terrain shape; a larger amplitude needs those bounds widened too.
    return 1.5f * std::sin(i * 0.3f) * std::cos(j * 0.25f);
}
tb::Vector3 BodyPosition(int n) {
    // Layers of 20 bodies, 1.5 m apart in height, with z cycling through seven offsets so that the
    // rows are staggered. Body 47 has column 7, layer 2 and offset 5, which puts it at (-4.2, 7,
    // -2.5).
    return {-14.0f + 1.4f * (n % 20), 4.0f + 1.5f * (n / 20), -6.0f + 0.7f * (n % 7)};
}
bool BodyIsBox(int n) {
    return n % 2 == 0;
}
tb::Vector3 LinkPosition(int i) {
    // The 0.5 m spacing equals a link's length, so neighbouring links start end to end and the
    // joints begin without error.
    return {-5.0f + 0.5f * i, 8.0f, 12.0f};
}
float LinkMass(int i) {
    // Masses cycle from 1 to 5, so link 7 weighs 3.
    return 1.0f + i % 5;
}
// The chain's swimming wave.
tb::Quaternion WaveTarget(int link, int step) {
    // The yaw swings 15 degrees each way, and each joint is half a radian ahead of the one before
    // it. At step 25 joint 0 has phase 25 * 0.02 * 4 = 2 radians, giving about 13.6 degrees.
    return tb::Quaternion::Euler(0, 15.0f * std::sin(step * kStep * 4.0f + link * 0.5f), 0);
}

// ---------------------------------------------------------------------------------------------
// Through the engine

struct EngineScene {
    // Borrowed pointers to components on the scene's objects; they are not used after
    // Engine::Shutdown.
    std::vector<tb::ConfigurableJoint*> joints;
    int step = 0;

    EngineScene() {
        tb::Engine::Init({});
        tb::Engine::AddService(tb::CreatePhysicsService());
        auto field = std::make_shared<tb::HeightField>();
        // 65 samples a side make 64 cells, so over 64 m each cell is 1 m wide.
        field->width = field->depth = kField;
        field->size = {kFieldSize, kFieldSize};
        for (int j = 0; j < kField; ++j)
            for (int i = 0; i < kField; ++i) field->heights.push_back(FieldHeight(i, j));
        auto* terrain = tb::GameObject::Create("terrain");
        // Shifts the terrain by half its size to centre it on the origin, where Bullet's height
        // field is centred by itself.
        terrain->transform()->SetPosition({-kFieldSize / 2, 0, -kFieldSize / 2});
        terrain->AddComponent<tb::TerrainCollider>()->SetHeightField(field);
        for (int n = 0; n < kBodies; ++n) {
            auto* go = tb::GameObject::Create("body");
            go->transform()->SetPosition(BodyPosition(n));
            if (BodyIsBox(n))
                go->AddComponent<tb::BoxCollider>();
            else
                go->AddComponent<tb::SphereCollider>();
            go->AddComponent<tb::Rigidbody>();
        }
        tb::Rigidbody* previous = nullptr;
        // The inclusive bound makes 13 links. The first has no predecessor and gets no joint,
        // which leaves the 12 driven joints.
        for (int i = 0; i <= kLinks; ++i) {
            auto* go = tb::GameObject::Create("link");
            go->transform()->SetPosition(LinkPosition(i));
            go->AddComponent<tb::BoxCollider>()->SetSize({0.5f, 0.3f, 0.3f});
            auto* rb = go->AddComponent<tb::Rigidbody>();
            rb->SetMass(LinkMass(i));
            if (previous) {
                auto* joint = go->AddComponent<tb::ConfigurableJoint>();
                joint->SetConnectedBody(previous);
                // The left end of this 0.5 m link, which is where the previous link's right end
                // sits.
                joint->SetAnchor({-0.25f, 0, 0});
                joint->xMotion = joint->yMotion = joint->zMotion = tb::ConfigurableJointMotion::Locked;
                // Spring 5000 and damper 100, the same figures that BulletScene::Drive has written
                // into its formulas.
                joint->angularXDrive = joint->angularYZDrive = {5000, 100};
                joints.push_back(joint);
            }
            previous = rb;
        }
    }
    // Ends the engine so that the next iteration can call Init again.
    ~EngineScene() { tb::Engine::Shutdown(); }
    // Targets are set before the tick so that this step's solve uses them. The joint is given the
    // inverse of the wave rotation, whereas BulletScene::Drive takes the rotation as it is.
    void Step() {
        for (size_t i = 0; i < joints.size(); ++i)
            joints[i]->targetRotation = tb::Quaternion::Inverse(WaveTarget(int(i), step));
        ++step;
        tb::Engine::Tick(kStep);
    }
};

// ---------------------------------------------------------------------------------------------
// With Bullet directly: the same objects and the same drive, nothing else

struct BulletScene {
    // The order of these members matters: the world points at the four objects above it, and the
    // terrain shape reads heights in place, so each must be declared before its user in order to
    // be destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    int step = 0;

    // Creates a body, adds it to the world and keeps ownership in bodies; the world holds only a
    // pointer. Mass 0 makes a static body in Bullet, which needs no inertia. The returned pointer
    // stays valid when the vector grows, because the body itself does not move.
    btRigidBody* Add(btCollisionShape* shape, float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        body->setWorldTransform(pose);
        // Bullet multiplies angular velocity by (1 - damping)^step, so the wanted factor per step
        // is converted first. 1 - 0.05 * 0.02 = 0.999, and 0.999^50 gives a damping of about
        // 0.049, which Bullet turns back into 0.999 each step.
        body->setDamping(0,
                         1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep));  // angular drag 0.05 per step
        body->setSleepingThresholds(0.1f, 0.1f);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    BulletScene() {
        world.setGravity({0, -9.81f, 0});
        world.getSolverInfo().m_numIterations = 20;
        // Random constraint order is switched off and, below, overlapping pairs are sorted, so
        // that repeated runs solve the same problem in the same order.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        for (int j = 0; j < kField; ++j)
            for (int i = 0; i < kField; ++i) heights.push_back(FieldHeight(i, j));
        // The shape keeps the pointer to heights without copying, so the vector must be complete
        // by now and must not grow later. The 1 selects Y as the up axis.
        auto field = std::make_unique<btHeightfieldTerrainShape>(kField, kField, heights.data(), -1.5f, 1.5f,
                                                                 1, false);
        field->setLocalScaling({kFieldSize / (kField - 1), 1, kFieldSize / (kField - 1)});
        Add(field.get(), 0, btTransform::getIdentity());
        shapes.push_back(std::move(field));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        shapes.push_back(std::make_unique<btSphereShape>(0.5f));
        // The indices rely on the order of the pushes above: terrain 0, box 1, sphere 2.
        btCollisionShape* box = shapes[1].get();
        btCollisionShape* sphere = shapes[2].get();
        for (int n = 0; n < kBodies; ++n) {
            tb::Vector3 p = BodyPosition(n);
            Add(BodyIsBox(n) ? box : sphere, 1, btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        }
        // Half extents, so this is the same 0.5 by 0.3 by 0.3 box as the engine's links. It must
        // remain the last shape pushed, as the loop takes it with back().
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.15f, 0.15f)));
        btRigidBody* previous = nullptr;
        for (int i = 0; i <= kLinks; ++i) {
            tb::Vector3 p = LinkPosition(i);
            btRigidBody* link = Add(shapes.back().get(), LinkMass(i),
                                    btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
            if (previous) {
                // The joint frames sit at the right end of the previous link and the left end of
                // this one, which coincide at the start.
                btTransform inPrevious(btMatrix3x3::getIdentity(), {0.25f, 0, 0});
                btTransform inLink(btMatrix3x3::getIdentity(), {-0.25f, 0, 0});
                auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*previous, *link, inPrevious,
                                                                          inLink, RO_XYZ);
                // Equal limits of 0 lock the three linear axes, and the ERP of 0.8 has each step
                // correct most of any drift.
                for (int a = 0; a < 3; ++a) {
                    c->setLimit(a, 0, 0);
                    c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, a);
                }
                // In Bullet a lower limit above the upper one leaves the axis free, so the angular
                // axes are held by the motors in Drive alone.
                for (int a = 3; a < 6; ++a) c->setLimit(a, 1, -1);
                // The true turns off collision between the two linked bodies, which touch end to
                // end and would otherwise push against their own joint.
                world.addConstraint(c.get(), true);
                joints.push_back(std::move(c));
            }
            previous = link;
        }
    }
    // Joints and bodies are declared after the world and so are destroyed before it. Taking them
    // out first keeps the world from reaching freed objects in its own destructor.
    ~BulletScene() {
        for (auto& c : joints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // The drive as the engine computes it: a servo with ERP and CFM from spring, damper and step.
    void Drive(btGeneric6DofSpring2Constraint& c, tb::Quaternion target) {
        btVector3 angles;
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(
            btMatrix3x3(btQuaternion(target.x, target.y, target.z, target.w)), angles);
        // Refreshes the joint's axes for the current poses; getAxis below would otherwise return
        // those of an earlier step.
        c.calculateTransforms();
        for (int i = 0; i < 3; ++i) {
            btVector3 axis = c.getAxis(i);
            // How easily the two bodies turn against each other about this axis: the sum of their
            // inverse inertias along it.
            float inverseMass = axis.dot(c.getRigidBodyA().getInvInertiaTensorWorld() * axis) +
                                axis.dot(c.getRigidBodyB().getInvInertiaTensorWorld() * axis);
            float stiffDamp = kStep * 5000 + 100;
            c.enableMotor(3 + i, true);
            c.setServo(3 + i, true);
            c.setServoTarget(3 + i, angles[i]);
            // The speed and force limits are set very high so that the spring and damper terms
            // below, not the limits, shape the motion.
            c.setTargetVelocity(3 + i, 1000);
            c.setMaxMotorForce(3 + i, 1e9f);
            // With a step of 0.02, stiffDamp is 0.02 * 5000 + 100 = 200, so the ERP is 100 / 200 =
            // 0.5. For an inverseMass of 10 the CFM is 1 / (0.02 * 200 * 10) = 0.025; the cap of
            // 0.9 takes over when inverseMass falls below about 0.28.
            c.setParam(BT_CONSTRAINT_ERP, kStep * 5000 / stiffDamp, 3 + i);
            c.setParam(BT_CONSTRAINT_CFM, std::min(0.9f, 1.0f / (kStep * stiffDamp * inverseMass)), 3 + i);
        }
        // Wakes the link, since a sleeping body would not follow the moving target.
        c.getRigidBodyB().activate();
    }
    void Step() {
        for (size_t i = 0; i < joints.size(); ++i) Drive(*joints[i], WaveTarget(int(i), step));
        for (auto& b : bodies) {  // the same angular speed cap as the engine's bodies
            btVector3 w = b->getAngularVelocity();
            // 49 is the cap of 7 rad/s squared, which spares slower bodies the square root. A body
            // at 14 rad/s is scaled by 0.5 and keeps its axis of spin.
            if (w.length2() > 49.0f) b->setAngularVelocity(w * (7.0f / w.length()));
        }
        ++step;
        // With 0 substeps allowed Bullet takes exactly one step of the given length, with no
        // accumulator or interpolation.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// Each iteration replays the fall from the start, so the timed steps cover the same mix of falling
// and piling up. Building and destroying the scene happen while the timer is paused.
template <class Scene>
void RunSteps(benchmark::State& state) {
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        scene->Step();  // the first step builds the Bullet objects: not what a running game pays
        std::size_t before = tb::bench::AllocationCount();
        state.ResumeTiming();
        // Starts at 1 because the first step was taken above, which leaves 149 timed steps; the
        // divisors below use the same kStepsPerRun - 1.
        for (int i = 1; i < kStepsPerRun; ++i) scene->Step();
        state.PauseTiming();
        allocations += tb::bench::AllocationCount() - before;
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kStepsPerRun - 1));
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * (kStepsPerRun - 1));
}

void BM_PhysicsStepThroughEngine(benchmark::State& state) {
    RunSteps<EngineScene>(state);
}
void BM_PhysicsStepBulletDirect(benchmark::State& state) {
    RunSteps<BulletScene>(state);
}
BENCHMARK(BM_PhysicsStepThroughEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStepBulletDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per step so the ratio can be printed at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Keyed by the bare function name, without the minimum-time suffix of the printed name, so
    // main can look results up by it. The accumulated time is in seconds over all iterations:
    // 0.298 s over 10 iterations is 0.298e6 / 10 / 149 = 200 us a step.
    std::map<std::string, double> microsecondsPerStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.iterations > 0)
                microsecondsPerStep[run.run_name.function_name] = run.real_accumulated_time * 1e6 /
                                                                  static_cast<double>(run.iterations) /
                                                                  (kStepsPerRun - 1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto engine = reporter.microsecondsPerStep.find("BM_PhysicsStepThroughEngine");
    auto direct = reporter.microsecondsPerStep.find("BM_PhysicsStepBulletDirect");
    // A command-line filter may leave out either benchmark, and then there is no ratio to print.
    // The target affects only the printed verdict, not the exit code.
    if (engine != reporter.microsecondsPerStep.end() && direct != reporter.microsecondsPerStep.end()) {
        double ratio = engine->second / direct->second;
        std::printf(
            "physics step through the engine: %.1f us\nphysics step with Bullet directly: %.1f us\n"
            "ratio: %.3f (target: at most 1.2) %s\n",
            engine->second, direct->second, ratio, ratio <= 1.2 ? "OK" : "OVER");
    }
    benchmark::Shutdown();
    return 0;
}
