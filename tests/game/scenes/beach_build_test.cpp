#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_service.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "game/level/level_manager.h"
#include "game/scenes/beach.h"
#include "tests/game/game_fixture.h"

namespace tb::game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The beach built by its real builder as a scene, from its real files except one damaged copy.
class BeachBuildTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::AddService(CreatePhysicsService());
        Engine::AddService(std::make_unique<AnimationService>());
        // One folder a process: ctest runs this suite's cases side by side.
        dir = fs::temp_directory_path() / fmt::format("tidebite-beach-build-{}", ::getpid());
        fs::create_directories(dir);
        SceneManager::SetFailureScreen([this](const std::string& message) { shownMessage = message; });
    }
    void TearDown() override {
        SceneManager::SetFailureScreen(nullptr);
        GameFixture::TearDown();
        fs::remove_all(dir);
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    bool Load(const BeachSources& sources) {
        SceneManager::Register({-1, "beach-under-test", [sources] { BuildBeach(sources); }, nullptr, ""});
        EXPECT_TRUE(SceneManager::LoadSceneNow("beach-under-test"));
        return !SceneManager::loadFailed();
    }

    fs::path dir;
    std::string shownMessage;
};

enum class Damage { Empty, Truncated, Remove, Retype };

struct DamageCase {
    const char* name;
    std::string BeachSources::*file;
    Damage damage;
    const char* pointer;   // the JSON value removed or given the wrong type
    const char* expected;  // what the message must name besides the file
};

std::string Damaged(const std::string& text, const DamageCase& c) {
    switch (c.damage) {
        case Damage::Empty:
            return "";
        case Damage::Truncated:
            return text.substr(0, text.size() / 2);
        case Damage::Remove: {
            json j = json::parse(text);
            const json::json_pointer at(c.pointer);
            j[at.parent_pointer()].erase(at.back());
            return j.dump();
        }
        case Damage::Retype: {
            json j = json::parse(text);
            j[json::json_pointer(c.pointer)] = "not what was wanted";
            return j.dump();
        }
    }
    return text;
}

const DamageCase kDamage[] = {
    {"layout empty", &BeachSources::layout, Damage::Empty, "", "(data)"},
    {"layout bad JSON", &BeachSources::layout, Damage::Truncated, "", "(data)"},
    {"layout missing spawn", &BeachSources::layout, Damage::Remove, "/spawn", "spawn"},
    {"layout props wrong type", &BeachSources::layout, Damage::Retype, "/props", "props"},
    {"people empty", &BeachSources::population, Damage::Empty, "", "(data)"},
    {"people missing templates", &BeachSources::population, Damage::Remove, "/templates", "templates"},
    {"people paths wrong type", &BeachSources::population, Damage::Retype, "/paths", "paths"},
    {"effects empty", &BeachSources::effects, Damage::Empty, "", "(data)"},
    {"effects bad JSON", &BeachSources::effects, Damage::Truncated, "", "not valid JSON"},
    {"effects missing count", &BeachSources::effects, Damage::Remove, "/splash/crown/count",
     "splash.crown.count: missing"},
    {"effects count wrong type", &BeachSources::effects, Damage::Retype, "/blood/drops/count",
     "blood.drops.count"},
    {"sounds empty", &BeachSources::sounds, Damage::Empty, "", "(data)"},
    {"sounds missing files", &BeachSources::sounds, Damage::Remove, "/files", "files"},
    {"sounds file wrong type", &BeachSources::sounds, Damage::Retype, "/files/0/loop", "files.loop"},
};

// Every damaged file stops the load: the failure is recorded with a message naming the file and
// what is wrong, the player is shown that message, and nothing of the half-built beach stays.
TEST_F(BeachBuildTest, DamagedDataFailsTheLoadWithItsMessage) {
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        BeachSources sources;
        const std::string original = sources.*c.file;
        sources.*c.file = Write(fs::path(original).filename().string(), Damaged(Read(original), c));
        shownMessage.clear();
        EXPECT_FALSE(Load(sources));
        const std::string& error = SceneManager::loadError();
        EXPECT_NE(error.find(sources.*c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(shownMessage, error);
        EXPECT_FALSE(LevelManager::_instance);
        EXPECT_FALSE(FindObjectOfType<LevelManager>(true));
        EXPECT_FALSE(Log::Errors().empty());
    }
}

// A model or sound the data names but the assets lack fails in the stage that needs it, after
// earlier stages have built: their objects go too.
TEST_F(BeachBuildTest, MissingAssetFailsItsStageAndClearsTheScene) {
    const struct {
        const char* name;
        std::string BeachSources::*file;
        std::vector<const char*> pointers;
        const char* value;
        std::vector<const char*> expected;
    } cases[] = {
        {"gore model",
         &BeachSources::effects,
         {"/gore/model"},
         "creatures/NoSuchGore.glb",
         {"(level and areas): assets/models/creatures/NoSuchGore.glb does not load"}},
        {"lunge sounds",
         &BeachSources::sounds,
         {"/files/0/group", "/files/1/group"},
         "renamed",
         {"(sound): ", "no sound group 'attack'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeachSources sources;
        json j = json::parse(Read(sources.*c.file));
        for (const char* pointer : c.pointers) j[json::json_pointer(pointer)] = c.value;
        sources.*c.file = Write(fs::path(sources.*c.file).filename().string(), j.dump());
        EXPECT_FALSE(Load(sources));
        for (const char* part : c.expected)
            EXPECT_NE(SceneManager::loadError().find(part), std::string::npos) << SceneManager::loadError();
        EXPECT_TRUE(FindObjectsOfType<Transform>(true).empty());
    }
}

// The same harness with the files as they ship builds the whole beach.
TEST_F(BeachBuildTest, ShippedDataBuilds) {
    ASSERT_TRUE(Load({})) << SceneManager::loadError();
    EXPECT_TRUE(LevelManager::_instance);
    EXPECT_TRUE(shownMessage.empty());
}

}  // namespace
}  // namespace tb::game::test
