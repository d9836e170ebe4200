#include <gtest/gtest.h>

#include "engine/audio/clip_library.h"
#include "game/level/sound_groups.h"
#include "game/level/sound_manager.h"
#include "tests/game/shark/shark_fixture.h"

namespace tb::game::test {
namespace {

using PoolSoundsTest = SharkFixture;

// The pool plays every variant the content pipeline made of each sound it has, in order, as the
// beach does: one list of variants for the whole game.
TEST_F(PoolSoundsTest, GroupsHoldEveryVariantOfTheManifestInOrder) {
    ASSERT_TRUE(MakePool());
    std::string error;
    auto manifest = LoadSoundManifest(kSoundManifestPath, error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->groups.at("bite"),
              (std::vector<std::string>{"assets/sounds/bite_01.ogg", "assets/sounds/bite_02.ogg",
                                        "assets/sounds/bite_03.ogg", "assets/sounds/bite_04.ogg"}));
    SoundManager* sound = SoundManager::_instance;
    ASSERT_TRUE(sound);
    const std::pair<const SoundSource*, const char*> groups[] = {
        {&sound->_waterIn, "water_in"}, {&sound->_waterOut, "water_out"}, {&sound->_jump, "jump"},
        {&sound->_woosh, "whoosh"},     {&sound->_sharkLand, "land"},
    };
    for (auto [source, group] : groups) {
        SCOPED_TRACE(group);
        const auto& files = manifest->groups.at(group);
        ASSERT_EQ(source->clips.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(source->clips[i], ClipLibrary::Get(files[i]));
    }
    SoundSource unknown;
    EXPECT_FALSE(SoundGroup(*manifest, "kazoo", unknown, error));
    EXPECT_EQ(error, "assets/sounds/manifest.json: no sound group 'kazoo'");
}

}  // namespace
}  // namespace tb::game::test
