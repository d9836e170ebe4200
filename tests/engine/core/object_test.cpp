/*
 * Checks how objects live, are copied, are found and disappear, using a running engine from
 * CoreFixture. Time moves only when a test calls Step or Simulate, so deferred work such as a
 * destroy or a scene switch can be checked both before and after it lands. Ref handles are the way
 * to look at an object that may be gone: the raw pointers must not be followed after that frame.
 * Holder supplies the fields that the copying test needs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

// Has one field of each kind that Instantiate must treat: a handle to an object, a handle to a
// component, a plain number and a container.
class Holder : public Component {
    TB_COMPONENT(Holder)
public:
    Ref<GameObject> target;
    Ref<Holder> partner;
    int value = 0;
    std::vector<int> list;
};

using ObjectTest = test::CoreFixture;

TEST_F(ObjectTest, HandlesReadAsNoneOnceTheTargetIsDestroyed) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ref = a;
    // A handle to a component must die along with its object, though only the object is passed to
    // Destroy.
    Ref<Transform> t = a->transform();
    Object::Destroy(a);
    EXPECT_TRUE(ref);  // destroy waits for the end of the frame
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(t);
    // A new object reusing the slot must not revive the old handle.
    GameObject* b = GameObject::Create("B");
    EXPECT_FALSE(ref);
    // A handle made from the new object works while the old one stays empty, so the two are told
    // apart even in a shared slot.
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST_F(ObjectTest, DestroyWithDelayWaitsForScaledTime) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ref = a;
    Object::Destroy(a, 0.5f);
    // 0.4 s is short of the 0.5 s delay and the next 0.2 s brings the total to 0.6 s. The margin
    // of 0.1 s on each side keeps frame rounding out of the result.
    Simulate(0.4f);
    EXPECT_TRUE(ref);
    Simulate(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAParentTakesItsChildren) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    // Taken before the destroy, because the raw child pointer cannot be tested afterwards.
    Ref<GameObject> childRef = child;
    Object::Destroy(parent);
    Step();
    EXPECT_FALSE(childRef);
}

TEST_F(ObjectTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTree) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::CreateTemplate("Root");
    GameObject* child = GameObject::CreateTemplate("Child");
    child->transform()->SetParent(root->transform(), false);
    // This offset shows up again in the copy: a root placed at (10, 0, 0) puts the child at (10,
    // 1, 0).
    child->transform()->SetLocalPosition({0, 1, 0});
    auto* rootHolder = root->AddComponent<Holder>();
    auto* childHolder = child->AddComponent<Holder>();
    // The links run down to the child, up to the root and out of the tree. As the two holders
    // point at each other, neither can be linked fully until both copies exist.
    rootHolder->target = child;
    rootHolder->partner = childHolder;
    rootHolder->value = 7;
    rootHolder->list = {1, 2, 3};
    childHolder->target = outside;
    childHolder->partner = rootHolder;

    // Passing a component copies its whole object tree and returns the matching component on the
    // new root.
    Holder* copy = Instantiate(rootHolder, Vector3(10, 0, 0), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rootHolder);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->list, (std::vector<int>{1, 2, 3}));
    // The copied child keeps its name, so it can be found by it.
    GameObject* childCopy = copy->transform()->Find("Child")->gameObject();
    EXPECT_EQ(copy->target.get(), childCopy);  // inside the tree: remapped
    EXPECT_EQ(copy->partner.get(), childCopy->GetComponent<Holder>());
    EXPECT_EQ(childCopy->GetComponent<Holder>()->target.get(), outside);  // outside: kept
    EXPECT_EQ(childCopy->GetComponent<Holder>()->partner.get(), copy);
    EXPECT_VEC3_NEAR(childCopy->transform()->position(), Vector3(10, 1, 0), 1e-5f);
    // Being a template is not copied: the clone is live although its source is not.
    EXPECT_FALSE(copy->gameObject()->isTemplate());
    EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
    EXPECT_FALSE(root->activeInHierarchy());  // templates never run
}

TEST_F(ObjectTest, TransformHierarchyAndWorldPose) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({1, 0, 0});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({0, 0, 5});
    c->transform()->SetParent(p->transform());  // keeps the world pose
    EXPECT_VEC3_NEAR(c->transform()->position(), Vector3(0, 0, 5), 1e-4f);
    // Under a parent of scale 2, a world scale of 1 means the local scale has become 0.5.
    EXPECT_VEC3_NEAR(c->transform()->lossyScale(), Vector3(1, 1, 1), 1e-4f);
    // The parent scales (0, 0, 1) to (0, 0, 2), turns it to (2, 0, 0) and adds its own position,
    // giving (3, 0, 0).
    c->transform()->SetLocalPosition({0, 0, 1});
    // Local forward of the parent is world right; scaled by 2.
    EXPECT_VEC3_NEAR(c->transform()->position(), Vector3(3, 0, 0), 1e-4f);
    // The same steps undone in reverse order: subtract the position, turn back, then divide by the
    // scale.
    EXPECT_VEC3_NEAR(p->transform()->InverseTransformPoint({3, 0, 0}), Vector3(0, 0, 1), 1e-4f);
    c->transform()->SetParent(nullptr, false);  // keeps the local values
    EXPECT_VEC3_NEAR(c->transform()->position(), Vector3(0, 0, 1), 1e-4f);
}

TEST_F(ObjectTest, FindByNamePathIncludingInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    // This also makes B inactive in the hierarchy, though B itself is never switched off.
    a->SetActive(false);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    EXPECT_EQ(root->transform()->Find("A/C"), nullptr);
    // Find follows an exact path from its transform, while FindDeep finds a bare name further
    // down.
    EXPECT_EQ(root->transform()->FindDeep("B"), b->transform());
    EXPECT_EQ(GameObject::Find("B"), nullptr);  // inactive objects are not found by name
    b->AddComponent<Holder>();
    EXPECT_EQ(FindObjectsOfType<Holder>().size(), 0u);
    EXPECT_EQ(FindObjectsOfType<Holder>(true).size(), 1u);
}

TEST_F(ObjectTest, LayersByName) {
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("Shark"), 6);
    EXPECT_EQ(Layers::NameToLayer("NPC"), 12);
    EXPECT_EQ(Layers::NameToLayer("NPCUnderWater"), 13);
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    // Layer numbers serve as bit positions, so 4 and 6 give 16 + 64 = 80. The -1 for an unknown
    // name is no valid shift and has to be checked first.
    EXPECT_EQ(LayerMask::GetMask({"Water", "Shark"}), (1u << 4) | (1u << 6));
}

TEST_F(ObjectTest, ObjectsAreReplacedWithTheSceneUnlessKept) {
    // Both scenes carry the same index, -1, so they are loaded by name.
    SceneManager::Register({-1, "one", [] { GameObject::Create("InOne"); }});
    SceneManager::Register({-1, "two", [] { GameObject::Create("InTwo"); }});
    // LoadSceneNow switches at once, so InOne can be found without a Step; LoadScene below waits.
    ASSERT_TRUE(SceneManager::LoadSceneNow("one"));
    Ref<GameObject> inOne = GameObject::Find("InOne");
    GameObject* kept = GameObject::Create("Kept");
    Object::DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef = kept;
    SceneManager::LoadScene("two");
    EXPECT_TRUE(inOne);  // the switch happens at the end of the frame
    Step();
    EXPECT_FALSE(inOne);
    EXPECT_TRUE(keptRef);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "two");
}

TEST_F(ObjectTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    SceneManager::Register({3, "three", [] { GameObject::Create("InThree"); }, [] {}});
    auto op = SceneManager::LoadSceneAsync(3);
    ASSERT_TRUE(op);
    // Set before the first Step, or the scene could activate before the checks below.
    op->allowSceneActivation = false;
    // The preload runs on a worker thread: give it real time, not just frames.
    for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
        Step();
        // At most 500 rounds, so a preload that never finishes fails the test instead of hanging
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 0.9 means the preload is done and only activation remains; the scene's own objects are not
    // created yet.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("InThree"), nullptr);
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 3);
    // No scene is registered under 42, and the load reports that by returning false.
    EXPECT_FALSE(SceneManager::LoadScene(42));
}

}  // namespace
}  // namespace tb
