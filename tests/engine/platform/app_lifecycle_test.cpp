// A phone app's lifecycle through SDL's own app events, pushed into SDL's queue and pumped as the
// game loop does: what the app does at once when it leaves the screen, comes back and runs short of
// memory.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/render/assets.h"
#include "engine/render/display.h"
#include "engine/storage/stored_settings.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

// What the file on disk holds for 'key', read past the game's store as another process would.
std::string ValueOnDisk(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    // Opening read-only never creates the file, so asking too early leaves no empty database
    // behind. A missing file, table or key all give an empty string.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite take its own copy of the
            // key.
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The column's text belongs to the statement, so it is copied into value before the
            // statement is finalized.
            if (sqlite3_step(stmt) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        // The statement has to go before the connection, as sqlite3_close refuses while one is
        // open. Finalizing null after a failed prepare does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

class AppLifecycleTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Skipping returns from SetUp here, so the store and the services are not created and the
        // test body does not run.
        if (!Display::Open({.width = 640, .height = 480, .offscreen = true}))
            GTEST_SKIP() << "no offscreen display";
        // The process id keeps runs at the same time apart, and remove_all clears what an earlier
        // process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("tidebite_lifecycle_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        // A commit interval far longer than the test: only an immediate flush puts values on disk.
        StoredSettings::Install(SettingsStore::OpenFile((folder / "settings.db").string(), 3600));
        audio = static_cast<AudioSystem*>(Engine::AddService(AudioSystem::Create()));
        Engine::AddService(std::make_unique<AppLifecycle>());
    }
    void TearDown() override {
        // The store is closed after the base fixture has torn down, and the folder goes last, when
        // its database is no longer open.
        CoreFixture::TearDown();
        StoredSettings::Close();
        Display::Close();
        std::filesystem::remove_all(folder);
    }
    static void PushAndPump(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        // SDL returns 1 when the event is queued, 0 when it is filtered out and a negative number
        // on error. A failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Display::PumpEvents();
    }
    std::filesystem::path folder;
    AudioSystem* audio = nullptr;
};

TEST_F(AppLifecycleTest, LeavingTheScreenMutesAndSavesAtOnceAndComingBackUnmutes) {
    StoredSettings::SetInt("_Credits_Test", 1234);
    const std::string file = (folder / "settings.db").string();
    // Shows that the value is not on disk yet, so finding it there later proves that going to the
    // background wrote it.
    ASSERT_EQ(ValueOnDisk(file, "_Credits_Test"), "") << "the store committed before it was asked to";

    PushAndPump(SDL_APP_WILLENTERBACKGROUND);
    PushAndPump(SDL_APP_DIDENTERBACKGROUND);
    EXPECT_TRUE(Display::inBackground());
    // The two background events of one departure count as one trip.
    EXPECT_EQ(Display::backgroundTrips(), 1);
    EXPECT_TRUE(audio->muted());
    EXPECT_EQ(ValueOnDisk(file, "_Credits_Test"), "1234");

    PushAndPump(SDL_APP_WILLENTERFOREGROUND);
    EXPECT_TRUE(Display::inBackground()) << "nothing may draw before the surface is back";
    PushAndPump(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(Display::inBackground());
    EXPECT_FALSE(audio->muted());

    PushAndPump(SDL_APP_WILLENTERBACKGROUND);
    // The second trip is counted from the first of its two events.
    EXPECT_EQ(Display::backgroundTrips(), 2);
}

TEST_F(AppLifecycleTest, LowMemoryDropsOnlyTheCachedAssetsNothingUses) {
    RenderAssets::Clear();
    ClipLibrary::Clear();
    TexturePtr held = RenderAssets::Texture("assets/textures/fx/health_liquid.png");
    TexturePtr dropped = RenderAssets::Texture("assets/sprites/app_icon.png");
    ASSERT_TRUE(held && dropped);
    // The weak pointer watches the texture without keeping it alive, so after the reset below the
    // test holds no reference to it.
    std::weak_ptr<Texture> droppedBefore = dropped;
    dropped.reset();
    auto clip = ClipLibrary::Get("assets/sounds/attack_01.ogg");
    ASSERT_TRUE(ClipLibrary::Get("assets/sounds/attack_02.ogg"));

    PushAndPump(SDL_APP_LOWMEMORY);
    // Getting the same pointer back means the cache kept its entry; a reload would give a
    // different object.
    EXPECT_EQ(RenderAssets::Texture("assets/textures/fx/health_liquid.png"), held);
    EXPECT_EQ(ClipLibrary::Get("assets/sounds/attack_01.ogg"), clip);
    EXPECT_TRUE(droppedBefore.expired());
    EXPECT_TRUE(RenderAssets::Texture("assets/sprites/app_icon.png")) << "a dropped asset loads again";
    RenderAssets::Clear();
    ClipLibrary::Clear();
}

}  // namespace
}  // namespace tb
