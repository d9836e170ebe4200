// The beach's people: spawning and colour variants, the nearest-person search, area effects, route
// stepping, a person's panic, screams, wounds and death, thrown props, the jet ski, and the data file.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/level/level_manager.h"
#include "game/shark/shark_control.h"
#include "game/shark/shark_skill_manager.h"
#include "game/world/population.h"
#include "game/world/population_data.h"
#include "game/world/vehicles.h"
#include "tests/support/fixtures.h"

namespace tb::game::test {
namespace {

// Builds the shark, the manager and a one-person template by hand, so these tests need no content
// files. Tests add points to the spawner and then step a frame to get their people.
class PopulationTest : public tb::test::CoreFixture {
protected:
    void SetUp() override {
        // Set ahead of the base set-up. At 0.02 s a frame, one second of game time is 50 frames.
        frameTime = 0.02;
        CoreFixture::SetUp();
        // Physics and navigation go in before the components that rely on them are created.
        Engine::AddService(CreatePhysicsService());
        Engine::AddService(std::make_unique<NavigationService>());
        GameObject* sharkGo = GameObject::Create("Shark");
        shark = sharkGo->AddComponent<SharkControl>();
        // The shark stays at the origin with its input along +z, which makes +z "ahead" in the
        // nearest-person cases.
        shark->lastInputDir = Vector3::forward();
        GameObject* managerGo = GameObject::Create("Population");
        manager = managerGo->AddComponent<NPCManager>();
        manager->SetShark(shark);
        GameObject* body = GameObject::CreateTemplate("Person");
        prefab = body->AddComponent<NPC>();
        auto* skin = GameObject::CreateTemplate("Skin");
        skin->transform()->SetParent(body->transform(), false);
        prefab->_skin.emplace_back(skin->AddComponent<MeshRenderer>());
        // The same template fills both slots, so ids 0 and 1 are both valid.
        manager->Spawner._NPCPrefabs = {prefab, prefab};
        for (int i = 0; i < 3; ++i)
            manager->Spawner._variation.push_back(Material::Create("Tidebite/Lit", "V"));
        // Both lists hold the same materials in the same order, so an index picked for one also
        // fits the other.
        manager->Spawner._LODVariation = manager->Spawner._variation;
        manager->Spawner._uniqueVariation = Material::Create("Tidebite/Lit", "Unique");
    }

    // Creates the point but does not register it: the caller passes it to SpawnNPC or adds it to
    // the spawner's points. Tests that need another action id, path or prop change the fields
    // before spawning.
    NPCPoint* Point(Vector3 at, int id = 0, SpawnAction action = SpawnAction::Standing) {
        auto* p = GameObject::Create("Point")->AddComponent<NPCPoint>();
        p->transform()->SetPosition(at);
        p->_id = id;
        p->_action = action;
        p->_actionID = 1;
        return p;
    }
    // Spawns one person per position, in order, as the level's first frame does.
    std::vector<NPC*> Spawn(std::vector<Vector3> at) {
        // The points must be in place before the step, because the manager spawns from them in its
        // first frame.
        for (Vector3 p : at) manager->Spawner._points.emplace_back(Point(p));
        Step();
        std::vector<NPC*> people;
        // These are plain pointers copied from the manager's list. They keep their index when
        // people die and the list shrinks, but a pointer to someone who has died must not be used
        // once the object is gone.
        for (auto& r : manager->SpawnedNPC) people.push_back(r);
        return people;
    }

    SharkControl* shark = nullptr;
    NPCManager* manager = nullptr;
    NPC* prefab = nullptr;
};

TEST_F(PopulationTest, EveryPointGivesOnePersonInPointOrderAndDeathsOnlyShrinkTheList) {
    auto people = Spawn({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ASSERT_EQ(people.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_VEC3_NEAR(people[i]->transform()->position(), Vector3(i + 1.0f, 0, 0), 1e-4f);
    EXPECT_EQ(people[0]->_state, NPC::NPC_State::Action);

    // Set to 50 so that the gain from a kill can be seen: one death adds 10 and gives 60.
    shark->o2Health = 50;
    people[1]->Damage(true);
    Step(3);
    EXPECT_EQ(manager->aliveCount(), 3);
    EXPECT_EQ(manager->kills(), 1);
    EXPECT_FLOAT_EQ(shark->o2Health, 60);
}

TEST_F(PopulationTest, UniqueIdsChooseTheirTemplateAndWearTheUniqueMaterial) {
    GameObject* other = GameObject::CreateTemplate("Other");
    NPC* second = other->AddComponent<NPC>();
    second->_gender = NPC::Gender::Female;
    manager->Spawner._NPCPrefabs = {prefab, second};
    // A negative id picks its template by -id - 1: -1 is slot 0, the male one, and -2 is slot 1,
    // the female one.
    manager->Spawner._uniquePoints = {Point({0, 0, 5}, -1), Point({0, 0, 6}, -2)};
    Step();
    NPC* a = manager->SpawnUniqueNPC(0, nullptr);
    NPC* b = manager->SpawnUniqueNPC(1, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->_id, -1);
    EXPECT_EQ(a->_gender, NPC::Gender::Male);
    EXPECT_EQ(b->_gender, NPC::Gender::Female);
    Renderer* skin = a->_skin[0];
    EXPECT_EQ(skin->sharedMaterials()[0], manager->Spawner._uniqueVariation);
    // Spawned before the population's first frame ran, it already stands on the people's layer.
    EXPECT_EQ(a->gameObject()->layer(), Layers::NameToLayer("NPC"));
    // Index 7 is past the two unique points and gives null instead of a person.
    EXPECT_EQ(manager->SpawnUniqueNPC(7, nullptr), nullptr);
}

TEST_F(PopulationTest, ColourVariantsNeverRepeatInARowAndASingleVariantIsAlwaysTheFirst) {
    std::set<int> seen;
    // -1 is no variant's index, so the first draw passes the comparison.
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        manager->Spawner.SpawnNPC(Point({0, 0, float(i)}));
        int v = manager->Spawner.lastVariation();
        EXPECT_NE(v, last);
        last = v;
        seen.insert(v);
    }
    // With repeats ruled out, seeing just two variants would take strict alternation over all 40
    // draws.
    EXPECT_EQ(seen.size(), 3u);

    // With one variant the no-repeat rule cannot be kept, so the draw has to settle for index 0
    // even when that was the last one.
    manager->Spawner._variation.resize(1);
    NPC* one = manager->Spawner.SpawnNPC(Point({0, 0, 50}));
    EXPECT_EQ(manager->Spawner.lastVariation(), 0);
    EXPECT_EQ(one->_skin[0]->sharedMaterials()[0], manager->Spawner._variation[0]);
}

TEST_F(PopulationTest, NearestPersonIsStrictlyInsideTheRadiusAndTheFacingTiesKeepTheEarlier) {
    struct Case {
        const char* what;
        std::vector<Vector3> people;
        float fwdDot;
        int expected;  // index, -1 none
    };
    // The limit compares the facing direction with the direction to the person, and equality is
    // not enough. With a limit of -1 the person straight behind, whose dot is exactly -1, is still
    // left out, and the one at the side is found. In the tie both stand at a distance of √5 with a
    // dot of about 0.89, and the first in the list wins.
    const Case cases[] = {
        {"exactly at the radius", {{0, 0, 4}}, 0.2f, -1},
        {"just inside", {{0, 0, 3.99f}}, 0.2f, 0},
        {"behind", {{0, 0, -1}}, 0.2f, -1},
        {"beside, dot 0", {{1, 0, 0}}, 0.2f, -1},
        {"nearer of two", {{0, 0, 3}, {0, 0, 2}}, 0.2f, 1},
        {"tie keeps the earlier", {{1, 0, 2}, {-1, 0, 2}}, 0.2f, 0},
        {"any facing but straight behind", {{0, 0, -2}, {2, 0, 0}}, -1, 1},
    };
    for (const Case& c : cases) {
        // The people of the previous row are removed at once and the list emptied, so a row's
        // expected index counts its own people alone.
        for (auto& r : manager->SpawnedNPC) Object::DestroyImmediate(r->gameObject());
        manager->SpawnedNPC.clear();
        // SpawnNPC is called directly here, so the test adds each person to the list itself, in
        // the row's order.
        for (Vector3 p : c.people) manager->SpawnedNPC.emplace_back(manager->Spawner.SpawnNPC(Point(p)));
        NPC* found = manager->GetNearestNPC(4, c.fwdDot);
        NPC* want = c.expected < 0 ? nullptr : manager->SpawnedNPC[c.expected].get();
        EXPECT_EQ(found, want) << c.what;
    }
}

TEST_F(PopulationTest, AnExplosionOverThreeNeighboursInTheListKillsAllThree) {
    // The three victims stand 1 m from the blast at list places 1, 2 and 3. If a death took its
    // entry out during a forward walk by index, the next victim would slide into the place just
    // visited and be skipped.
    auto people = Spawn({{10, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {30, 0, 0}});
    std::vector<int> reported;
    // Reads the position inside the hook, so the person's transform must still be usable when the
    // death is reported.
    manager->hooks.killed = [&](NPC* npc) { reported.push_back(int(npc->transform()->position().x)); };
    manager->ExplodeNPC(Vector3::zero(), 2);
    EXPECT_EQ(manager->kills(), 3);
    EXPECT_EQ(reported.size(), 3u);
    ASSERT_EQ(manager->aliveCount(), 2);
    // The survivors keep their order: places 0 and 4 become 0 and 1.
    EXPECT_EQ(manager->SpawnedNPC[0].get(), people[0]);
    EXPECT_EQ(manager->SpawnedNPC[1].get(), people[4]);
}

TEST_F(PopulationTest, RoutesLoopOrTurnAtTheirEnds) {
    auto* path = GameObject::Create("Path")->AddComponent<NPCPath>();
    // Each point's x equals its index, so the x that comes back tells which point was chosen.
    path->_points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    auto walk = [&](bool loop, int steps) {
        path->_loop = loop;
        int current = 0;
        std::vector<int> order;
        // The call moves the index on through its argument and returns the new point, so the start
        // point itself is not the first result.
        for (int i = 0; i < steps; ++i) order.push_back(int(path->_nextPath(current).x));
        return order;
    };
    EXPECT_EQ(walk(true, 5), (std::vector<int>{1, 2, 0, 1, 2}));
    // The ends are visited once per turn: after 2 comes 1, not 2 again.
    EXPECT_EQ(walk(false, 6), (std::vector<int>{1, 2, 1, 0, 1, 2}));
    // Two points are the shortest back-and-forth route; the data file check refuses a single one.
    path->_points.resize(2);
    EXPECT_EQ(walk(false, 4), (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(PopulationTest, ScreamsAreTwoSecondsApartAndPanicIsFinal) {
    auto people = Spawn({{0, 0, 0}});
    NPC* npc = people[0];
    // Becoming scared sets off the first scream straight away.
    npc->MakeScared(1, false);
    float first = npc->screamCooldown();
    // The cooldown is a moment on the game clock, not a remaining time: scream time plus 2 s.
    EXPECT_NEAR(first, Time::time() + 2, 1e-4f);
    Simulate(1.0f);
    npc->MakeScream();
    EXPECT_FLOAT_EQ(npc->screamCooldown(), first);
    // 1 s and 1.1 s make 2.1 s since the first scream, just past the limit.
    Simulate(1.1f);
    npc->MakeScream();
    EXPECT_GT(npc->screamCooldown(), first);
    EXPECT_EQ(npc->_state, NPC::NPC_State::Scared);
}

TEST_F(PopulationTest, BitesWoundByTheAttackPowerAndAPersonKilledInTheWaterLeavesLowerGore) {
    auto* skills = GameObject::Create("Skills")->AddComponent<SharkSkillManager>();
    // Written to the component after it was created, since a change to the stored level would no
    // longer reach it.
    skills->_sharkAttackPower = 4;  // 50 a bite
    auto people = Spawn({{0, 0, 0}, {5, 0, 0}});
    std::vector<float> gore;
    // Keeps the height alone, which is what tells a death in the water from one on land.
    manager->hooks.gore = [&](Vector3 at, float) { gore.push_back(at.y); };
    // A bite that does not kill still sets off the panic: 100 - 50 leaves 50, and the second bite
    // brings it to 0.
    people[0]->Damage(false);
    EXPECT_EQ(people[0]->health, 50);
    EXPECT_EQ(people[0]->_state, NPC::NPC_State::Scared);
    people[0]->Damage(false);
    EXPECT_EQ(people[0]->health, 0);
    // Marks the person as being in the water without walking them there; both people stand at
    // height 0.
    people[1]->_waterPath = true;
    people[1]->Damage(true);
    // Two deaths give two entries, so the first bite, which wounded but did not kill, left no
    // gore.
    ASSERT_EQ(gore.size(), 2u);
    // Both stand at the same height, so the whole 5.5 m comes from the water case being placed
    // lower.
    EXPECT_FLOAT_EQ(gore[0] - gore[1], 5.5f);
    EXPECT_EQ(manager->kills(), 2);
}

TEST_F(PopulationTest, AKnockedPropIsThrownByItsTypeAndTheBodyLosesIt) {
    GameObject* loose = GameObject::CreateTemplate("LooseProp");
    loose->AddComponent<Rigidbody>();
    loose->AddComponent<BoxCollider>();
    prefab->_propPrefab = loose;
    // Slot 1 of the skin's materials belongs to the prop. Once it is knocked off, that slot shows
    // the cut material and the index becomes -1.
    prefab->_propIndex = 1;
    manager->_cutMaterial = Material::Create("Tidebite/Lit", "Cut");
    struct Case {
        int type;
        float height;  // above the person on land
        bool thrown;
    };
    // Types 0 and 1 start 5 m and 3 m up and fly upwards; type 2 appears 4 m up and just falls.
    for (Case c : {Case{0, 5, true}, Case{1, 3, true}, Case{2, 4, false}}) {
        // Set on the template before spawning, so the new person carries the type.
        prefab->_propType = c.type;
        NPC* npc = manager->Spawner.SpawnNPC(Point({0, 0, 0}));
        // Counted after the person exists, so the one extra body found after the knock is the
        // prop.
        size_t before = FindObjectsOfType<Rigidbody>().size();
        npc->MakeScared(0, true);
        auto bodies = FindObjectsOfType<Rigidbody>();
        ASSERT_EQ(bodies.size(), before + 1) << c.type;
        // Relies on the search listing the newest body last.
        Rigidbody* prop = bodies.back();
        EXPECT_NEAR(prop->transform()->position().y, c.height, 1e-3f) << c.type;
        EXPECT_EQ(npc->_propIndex, -1);
        EXPECT_EQ(npc->_skin[0]->sharedMaterials()[1], manager->_cutMaterial);
        // The throw shows in the velocity after a frame has run. A thrown prop then still rises
        // faster than 1 m/s, while a dropped one does not.
        Step();
        EXPECT_EQ(prop->velocity().y > 1, c.thrown) << c.type;
        npc->MakeScared(0, true);  // a second knock has nothing left to throw
        EXPECT_EQ(FindObjectsOfType<Rigidbody>().size(), before + 1);
        // The prop goes before the next row so that it cannot be mistaken for that row's prop.
        Object::DestroyImmediate(prop->gameObject());
    }
}

TEST_F(PopulationTest, AScaredJetSkiRiderIsSetUprightAndTheCraftCoastsToAHaltInAbout2_9s) {
    GameObject* ski = GameObject::Create("JetSki");
    ski->transform()->SetPosition({0, 0, 20});
    GameObject::Create("Craft", ski->transform());
    auto* craft = ski->AddComponent<NPCVehicle>();
    NPCPoint* point = Point({0, 0, 20});
    point->_action = SpawnAction::Jetski;
    point->_actionProp = ski;
    // The riders' common parent has to be set before spawning, as a rider who leaves the craft is
    // expected to go back under it.
    manager->Spawner._NPCParent = GameObject::Create("People");
    manager->Spawner._points.emplace_back(point);
    Step();
    NPC* rider = manager->SpawnedNPC[0];
    EXPECT_EQ(rider->transform()->parent(), craft->pivot());
    // Half a second of riding first, so that the craft is under way when the panic starts.
    Simulate(0.5f);
    rider->MakeScared(1, false);
    EXPECT_EQ(rider->transform()->parent(), manager->Spawner._NPCParent->transform());
    Vector3 e = rider->transform()->localEulerAngles();
    // DeltaAngle is needed because an upright rider may read as 359.999 degrees instead of 0. The
    // heading, y, is left free.
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, 0), 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0), 0, 1e-3f);
    // The craft is marked for removal but stays in the scene while it coasts.
    EXPECT_TRUE(craft->_destroy);

    float angle = craft->timer();
    Simulate(2.8f);
    // The two checks, at 2.8 s and 3.0 s, bracket the halt. This one is an ASSERT because the next
    // line reads the craft, which must still exist.
    ASSERT_TRUE(FindObjectOfType<NPCVehicle>() != nullptr) << "still coasting at 2.8 s";
    EXPECT_GT(craft->timer(), angle);
    Simulate(0.2f);
    // Searches by type instead of using the craft pointer, whose object is gone by now.
    EXPECT_EQ(FindObjectOfType<NPCVehicle>(), nullptr) << "stopped for good after about 2.9 s";
}

TEST_F(PopulationTest, TwoJetSkisStartAtDifferentAngles) {
    auto* a = GameObject::Create("A")->AddComponent<NPCVehicle>();
    auto* b = GameObject::Create("B")->AddComponent<NPCVehicle>();
    // Both are added in the same way with no settings, so the difference comes from the component
    // itself.
    EXPECT_NE(a->timer(), b->timer());
}

// A walker on a 40 m square of ground whose far half is the people's sea.
class WalkerTest : public PopulationTest {
protected:
    void SetUp() override {
        // Runs first: it creates the navigation service and the template that the lines below add
        // to.
        PopulationTest::SetUp();
        NavMeshSource ground;
        ground.AddQuad({-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20});
        std::string error;
        auto mesh = NavMesh::Bake(ground, {}, &error);
        ASSERT_TRUE(mesh) << error;
        NavigationService::Get()->SetNavMesh(std::move(mesh));
        // Added to the template once the mesh is in place, so every person spawned from it gets an
        // agent walking at 3 m/s.
        prefab->gameObject()->AddComponent<NavMeshAgent>()->SetSpeed(3);
        GameObject* sea = GameObject::Create("Sea");
        sea->transform()->SetPosition({0, 0, 15});
        auto* level = sea->AddComponent<LevelManager>();
        auto* chunk = sea->AddComponent<CustomBoundChunk>();
        // Half extents around z 15: the sea covers the full width of the ground and z 10 to 20.
        chunk->_bound.size = {20, 5, 5};
        chunk->_bound.transform = sea->transform();
        // A chunk component without pieces contains nothing, so the outer bound is also listed as
        // its only piece.
        chunk->_chunks = {chunk->_bound};
        level->_NPCWaterVolumes.emplace_back(chunk);
        manager->hooks.waterSplash = [this](Vector3, float delay) { splashes.push_back(delay); };
    }
    std::vector<float> splashes;
};

TEST_F(WalkerTest, AWalkerFollowsItsRouteIntoTheSeaAndOutAgain) {
    auto* path = GameObject::Create("Path")->AddComponent<NPCPath>();
    path->_points = {{0, 0, 1}, {0, 0, 16}};  // the origin would read as "keep the destination"
    // With a back-and-forth route the walker turns at z 16 and comes back through the shoreline.
    path->_loop = false;
    manager->Spawner._paths.emplace_back(path);
    NPCPoint* point = Point({0, 0, 0}, 0, SpawnAction::Walking);
    point->_actionID = 0;
    // Index into the spawner's paths, so the route has to be added there as well.
    point->_pathID = 0;
    manager->Spawner._points.emplace_back(point);
    Step();
    NPC* walker = manager->SpawnedNPC[0];
    EXPECT_EQ(walker->_state, NPC::NPC_State::Walking);

    // At 3 m/s the shoreline at z 10 is about 3.3 s away. After 4.5 s the walker is near z 13, in
    // the sea but not yet at the turn.
    Simulate(4.5f);
    EXPECT_TRUE(walker->_waterPath) << walker->transform()->position().z;
    EXPECT_EQ(walker->gameObject()->layer(), Layers::NameToLayer("NPCUnderWater"));
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_FLOAT_EQ(splashes[0], 0.2f);

    // The turn comes after roughly 5.3 s and the shoreline again at about 7.3 s, so at 9.5 s the
    // walker is well ashore.
    Simulate(5);  // turned at the far end and walked back ashore
    EXPECT_FALSE(walker->_waterPath) << walker->transform()->position().z;
    EXPECT_EQ(walker->gameObject()->layer(), Layers::NameToLayer("NPC"));
    // Leaving the water splashes too, once per crossing.
    EXPECT_EQ(splashes.size(), 2u);
}

TEST_F(WalkerTest, APanickedPersonFleesFromTheSharkAndAKnockedChairScaresItsSitter) {
    GameObject* chair = GameObject::Create("Chair");
    NPCPoint* sitter = Point({5, 0, 0}, 0, SpawnAction::Chair);
    sitter->_actionProp = chair;
    manager->Spawner._points.emplace_back(sitter);
    Step();
    NPC* npc = manager->SpawnedNPC[0];
    EXPECT_EQ(npc->_state, NPC::NPC_State::Action);
    // A seated person's agent is off; the panic below has to switch it on again, or the person
    // could not flee.
    EXPECT_FALSE(npc->agent()->enabled());
    chair->transform()->SetEulerAngles({0, 0.99f, 0});
    Step();
    EXPECT_EQ(npc->_state, NPC::NPC_State::Action) << "less than a whole degree";
    // 1.5 passes the whole degree that 0.99 stayed short of, and the sitter panics.
    chair->transform()->SetEulerAngles({0, 1.5f, 0});
    Step();
    ASSERT_EQ(npc->_state, NPC::NPC_State::Scared);
    EXPECT_TRUE(npc->agent()->enabled());

    shark->transform()->SetPosition({0, 0, 0});
    float before = Vector3::Distance(npc->transform()->position(), Vector3::zero());
    Simulate(3);
    // The sitter starts 5 m from the shark with about 15 m of ground behind, so the edge of the
    // mesh does not cut the flight short.
    EXPECT_GT(Vector3::Distance(npc->transform()->position(), Vector3::zero()), before + 3)
        << "runs away from the shark";
}

// ---------------------------------------------------------------------------------------------
// The data file

TEST(PopulationDataTest, BadEntriesNameTheFileTheFieldAndTheReason) {
    // The smallest valid content, without its outer braces, so that a row can add one bad entry to
    // it and the error can come from nothing else.
    const std::string ok = R"("variants": ["v.png"], "templates": [{"model": "m.glb"}])";
    struct Case {
        std::string json;
        std::string message;
    };
    // Messages name the file, the field with its list index, and the reason. A negative id n
    // stands for template -n - 1, so -2147483648 asks for template 2147483647; negating it first
    // would overflow an int. Numbers that do not fit the field are refused, not rounded or cut:
    // 0.5 and 1e300 are no ids.
    const Case cases[] = {
        {"{", "pop.json: (file): not valid JSON"},
        {R"({"templates": [{"model": "m.glb"}]})",
         "pop.json: variants: at least one colour variant is needed"},
        {R"({"variants": ["v.png"]})", "pop.json: templates: a non-empty list is needed"},
        {"{" + ok + R"(, "points": [{"id": 0, "action": "Flying", "at": [0, 0, 0]}]})",
         "pop.json: points[0].action: unknown action 'Flying'"},
        {"{" + ok + R"(, "points": [{"id": 3, "at": [0, 0, 0]}]})",
         "pop.json: points[0].id: no template 3 (there are 1)"},
        {"{" + ok + R"(, "points": [{"id": 0, "at": [0, 0]}]})",
         "pop.json: points[0].at: expected 3 numbers"},
        {"{" + ok + R"(, "points": [{"id": 0, "action": "Walking", "path": 0, "at": [0, 0, 0]}]})",
         "pop.json: points[0].path: a walker needs a path"},
        {"{" + ok + R"(, "paths": [5]})", "pop.json: paths[0]: expected an object"},
        {"[]", "pop.json: (file): not a JSON object"},
        {"{" + ok + R"(, "paths": [{"loop": false, "points": [[0, 0, 0]]}]})",
         "pop.json: paths[0].points: a back-and-forth route needs at least two points"},
        {"{" + ok + R"(, "uniquePoints": [{"id": 1, "at": [0, 0, 0]}]})",
         "pop.json: uniquePoints[0].id: a unique point's id must be negative"},
        {"{" + ok +
             R"(, "points": [{"id": 0, "action": "Jetski", "at": [0, 0, 0], "use": "JetSki", "radius": [0, 0]}]})",
         "pop.json: points[0].radius: must not be zero"},
        // Numbers must fit the field as they are, and every list entry must be what it says.
        {"{" + ok + R"(, "points": [{"id": -2147483648, "at": [0, 0, 0]}]})",
         "pop.json: points[0].id: no template 2147483647 (there are 1)"},
        {"{" + ok + R"(, "points": [{"id": 1e300, "at": [0, 0, 0]}]})", "pop.json: points[0].id: wrong type"},
        {"{" + ok + R"(, "points": [{"id": 0.5, "at": [0, 0, 0]}]})", "pop.json: points[0].id: wrong type"},
        {"{" + ok + R"(, "points": [{"id": 0, "at": [0, 1e300, 0]}]})",
         "pop.json: points[0].at: out of range"},
        {R"({"variants": ["v.png"], "templates": [{"model": "m.glb", "speed": 1e300}]})",
         "pop.json: templates[0].speed: wrong type"},
        {"{" + ok + R"(, "paths": [1]})", "pop.json: paths[0]: expected an object"},
        {"{" + ok + R"(, "paths": [{"points": 5}]})", "pop.json: paths[0].points: missing or empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePopulationData(c.json, "pop.json", error)) << c.json;
        // A prefix test: the message must start this way and may go on with further detail.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(LoadPopulationData("no/such/population.json", error));
    // An unreadable file is reported in the same form as a parse error, with the path as the file
    // name.
    EXPECT_EQ(error, "no/such/population.json: (file): cannot be read");
}

TEST(PopulationDataTest, TheBeachHoldsAHundredPeopleCoveringEveryActionAndPose) {
    std::string error;
    // A relative path, so the test depends on the working directory it is started from.
    auto data = LoadPopulationData("content/data/population.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_GE(data->points.size(), 100u);
    std::set<std::pair<int, int>> poses;
    std::set<bool> loops;
    for (const auto& p : data->points) {
        // Swimmers and jet ski riders have no pose to choose, so their action id is folded to 0
        // and the lookups below need a single pair.
        int id = p.action == SpawnAction::Swimming || p.action == SpawnAction::Jetski ? 0 : p.actionID;
        poses.insert({int(p.action), id});
    }
    for (const auto& p : data->paths) loops.insert(p.loop);
    // The first number of a pair is the enum's value, so reordering SpawnAction would break these
    // lookups: 0 is standing, 1 chairs, 2 walking, and 3 and 4 the two actions folded above.
    for (int pose = 1; pose <= 6; ++pose) EXPECT_TRUE(poses.count({0, pose})) << "standing pose " << pose;
    for (int chair = 0; chair <= 3; ++chair) EXPECT_TRUE(poses.count({1, chair})) << "chair " << chair;
    for (int walk = 0; walk <= 2; ++walk) EXPECT_TRUE(poses.count({2, walk})) << "walker " << walk;
    EXPECT_TRUE(poses.count({3, 0}));
    EXPECT_TRUE(poses.count({4, 0}));
    // A set of bools has two entries exactly when both kinds of route occur.
    EXPECT_EQ(loops.size(), 2u) << "looping and back-and-forth routes";
    EXPECT_FALSE(data->uniquePoints.empty());
    EXPECT_GT(data->variants.size(), 1u);
}

// The shipped population on the shipped walkable mesh: everybody lands on the mesh or their seat,
// and the walkers and swimmers get going without a single complaint in the log.
TEST_F(WalkerTest, TheBeachPopulationSpawnsOnTheBeachMeshWithoutComplaint) {
    // Replaces the flat test ground that the fixture baked.
    ASSERT_TRUE(NavigationService::Get()->LoadNavMesh("content/navmesh/beach.navmesh"));
    std::string error;
    auto data = LoadPopulationData("content/data/population.json", error);
    ASSERT_TRUE(data) << error;
    std::vector<std::string> complaints;
    // Added before the population is spawned, so that warnings from the spawning itself are caught
    // as well.
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level >= LogLevel::Warning) complaints.emplace_back(text);
    });
    // A second manager beside the fixture's own. The fixture's has no points, so the people
    // counted below all come from the data file.
    NPCManager* beach = SpawnBeachPopulation(*data, {.models = false});
    beach->SetShark(shark);
    Simulate(3);
    // The sink refers to the local list of complaints, so it must be gone before the test returns.
    Log::RemoveSink(sink);
    EXPECT_EQ(beach->aliveCount(), static_cast<int>(data->points.size()));
    // The streamed text is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(complaints.empty()) << complaints.front();
    int moving = 0;
    // People without an agent or with theirs switched off are passed over, and 0.5 m/s keeps those
    // who stand still out of the count.
    for (auto& ref : beach->SpawnedNPC)
        if (NPC* npc = ref;
            npc->agent() && npc->agent()->enabled() && npc->agent()->velocity().magnitude() > 0.5f)
            ++moving;
    EXPECT_GT(moving, 20);
}

}  // namespace
}  // namespace tb::game::test
