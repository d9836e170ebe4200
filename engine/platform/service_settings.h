#pragma once
// What varies between builds and is not game data: the app's identity, the web endpoints, the
// advertising keys and unit ids. Read from content/config/ (app.json, endpoints.json, ads.json) at
// start; nothing here is written into the code.

#include <string>
#include <vector>

namespace tb {

struct AppSettings {
    std::string identifier;                  // package identifier, e.g. "com.example.game"
    std::string version;                     // version text shown to servers
    std::vector<std::string> installedApps;  // desktop answer of the installed-app query
};

struct EndpointSettings {
    std::string connectivityPrimary;   // answers 204
    std::string connectivityFallback;  // answers 204, used after repeated failures
    std::string adblockProbe;
    std::string notice;  // the notice board's request address
};

enum class AdBehaviour { Normal, FailInitialisation, NoFill };

struct AdSettings {
    std::string applicationKey;  // passed at initialisation
    std::string applicationKeyIos;
    std::string rewardedAdUnitId, rewardedAdUnitIdIos;
    std::string interstitialAdUnitId, interstitialAdUnitIdIos;
    // For tests and for players who want no advertisements.
    AdBehaviour behaviour = AdBehaviour::Normal;
    std::vector<std::string> cappedPlacements;  // "*" caps every placement
    // The in-house card.
    float loadSeconds = 0.5f;
    float rewardedSeconds = 6.0f;
    float interstitialSeconds = 5.0f;
    float closableAfterSeconds = 3.0f;
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

struct ServiceSettings {
    AppSettings app;
    EndpointSettings endpoints;
    AdSettings ads;

    // Reads the three files in 'folder'. False with 'error' naming the file, the field and the problem.
    static bool Load(const std::string& folder, ServiceSettings& out, std::string& error);
    // As Load, from the three files' texts; 'folder' only names them in errors.
    static bool Parse(const std::string& folder, const std::string& appJson, const std::string& endpointsJson,
                      const std::string& adsJson, ServiceSettings& out, std::string& error);
    // The settings in use (empty values until Install; tests install their own).
    static const ServiceSettings& Current();
    static void Install(ServiceSettings settings);
};

// The content folder below the data root (engine/core/data_root.h).
std::string FindContentFolder();

// The app's identity and the installed-app query (on desktop answered from the settings' list).
class AppInfo {
public:
    static const std::string& identifier();
    static const std::string& version();
    static bool IsAppInstalled(const std::string& packageIdentifier);
};

}  // namespace tb
