/*
 * Loads the service settings from three JSON files and checks that bad values are refused with a
 * message naming file, field and problem. The refusal test works on copies in a temporary folder,
 * so the real content folder is only read. The last test installs settings built in memory and
 * reads them back through AppInfo, whose values are shared by the whole process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/service_settings.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

TEST(ServiceSettingsTest, TheShippedSettingsLoad) {
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(ServiceSettings::Load(FindContentFolder() + "/config", s, error)) << error;
    EXPECT_FALSE(s.app.identifier.empty());
    EXPECT_TRUE(s.endpoints.notice.ends_with("/request/get_notice.php"));
    EXPECT_EQ(s.ads.applicationKey.size(), 9u);
    EXPECT_EQ(s.ads.rewardedAdUnitId, "your_rewarded_ad_unit_id");
    EXPECT_EQ(s.ads.behaviour, AdBehaviour::Normal);
}

// Each broken copy of the shipped settings is refused with the file, the field and the problem.
TEST(ServiceSettingsTest, BadValuesNameTheFileAndField) {
    struct Case {
        const char* file;
        const char* field;
        nlohmann::json value;
        const char* expected;
    };
    // A C++ nullptr turns into a JSON null here. 1e300 and 1e-50 are valid JSON numbers and
    // positive doubles, but a float can't hold the first and rounds the second to zero. 0.5 is
    // above 0 yet still refused, because the reward amount must be whole.
    const Case cases[] = {
        {"endpoints.json", "notice", "file:///etc/passwd",
         "endpoints.json: notice: must be an http or https"},
        {"endpoints.json", "connectivity_primary", nullptr,
         "endpoints.json: connectivity_primary: expected a text"},
        {"app.json", "identifier", "", "app.json: identifier: must not be empty"},
        {"app.json", "installed_apps", "com.other", "app.json: installed_apps: expected a list of texts"},
        {"ads.json", "behaviour", "sometimes", "ads.json: behaviour: must be \"normal\""},
        {"ads.json", "rewarded_seconds", -1, "ads.json: rewarded_seconds: must be above 0"},
        {"ads.json", "load_seconds", 1e300, "ads.json: load_seconds: must be above 0"},
        {"ads.json", "load_seconds", 1e-50, "ads.json: load_seconds: must be above 0"},
        {"ads.json", "reward_amount", 0.5, "ads.json: reward_amount: must be a whole number above 0"},
        {"ads.json", "reward_amount", 1e300, "ads.json: reward_amount: must be a whole number above 0"},
    };
    char pattern[] = "/tmp/tidebite-config-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    for (auto& c : cases) {
        // Fresh copies on each pass undo the previous case's damage, so exactly one field is wrong
        // at a time.
        for (const char* f : {"app.json", "endpoints.json", "ads.json"})
            fs::copy_file(FindContentFolder() + "/config/" + f, dir / f,
                          fs::copy_options::overwrite_existing);
        std::ifstream in(dir / c.file);
        auto json = nlohmann::json::parse(in);
        // The same path is about to be overwritten, so the reader is closed first.
        in.close();
        json[c.field] = c.value;
        // The temporary stream is flushed and closed at the end of this statement, before Load
        // reads the file.
        std::ofstream(dir / c.file) << json.dump();
        ServiceSettings s;
        std::string error;
        EXPECT_FALSE(ServiceSettings::Load(dir.string(), s, error)) << c.field;
        // Only part of the message is compared, so an expected text may stop before the end of the
        // real one.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The last case changed ads.json alone, so the other two files are intact and the missing file
    // is the only problem. With no field to blame, the message says (file) in its place.
    fs::remove(dir / "ads.json");
    std::string error;
    ServiceSettings s;
    EXPECT_FALSE(ServiceSettings::Load(dir.string(), s, error));
    EXPECT_NE(error.find("ads.json: (file): cannot be read"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(ServiceSettingsTest, InstalledAppsComeFromTheList) {
    ServiceSettings s;
    s.app.identifier = "com.tidebite.game";
    s.app.version = "1.2.3";
    s.app.installedApps = {"com.example.other"};
    // AppInfo answers from the installed settings, so the values have to be complete before this
    // call.
    ServiceSettings::Install(s);
    EXPECT_EQ(AppInfo::identifier(), "com.tidebite.game");
    EXPECT_EQ(AppInfo::version(), "1.2.3");
    EXPECT_TRUE(AppInfo::IsAppInstalled("com.example.other"));
    EXPECT_FALSE(AppInfo::IsAppInstalled("com.example.missing"));
    EXPECT_FALSE(AppInfo::IsAppInstalled(""));
    // Replaces the shared values with defaults so that later tests don't see this identifier.
    ServiceSettings::Install({});
}

}  // namespace
}  // namespace tb
