/*
 * Loads the app, endpoint and advertising settings from JSON and keeps the one set in use for the
 * process. Load and Parse both go through LoadAll, which runs one loader per file; each loader
 * opens a SettingsFile, passes its fields through the checks and ends with Finish. Loading does
 * not change the set in use: the caller passes the result to Install, and Current and AppInfo read
 * from there.
 */
#include "engine/platform/service_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"
#include "engine/core/json_data.h"

namespace tb {
namespace {

// One settings file: every field is checked (the first problem becomes the error) so a broken
// file is reported once, with the file, the field and the reason.
class SettingsFile {
public:
    // Reads the file at 'path', or parses 'text' when one is given.
    SettingsFile(const std::string& path, std::string& error, const std::string* text)
        : data_(path), error_(error) {
        // When the read or parse gives no document, root_ stays null and opened() is false, so the
        // loaders go straight to Finish without checking fields.
        if (auto doc = text ? data_.Parse(*text) : data_.ReadFile(path)) root_ = std::move(*doc);
    }
    bool opened() const { return root_.is_object(); }

    void Text(const char* field, std::string& out, bool required = true) {
        data_.Text(root_, "", field, out, required);
    }
    void Address(const char* field, std::string& out) {
        // The prefix is tested only after the text itself was accepted, so a field already refused
        // does not get a second complaint. A refused address has still been written to out;
        // LoadAll's local copy keeps it from the caller.
        if (data_.Text(root_, "", field, out) && !out.starts_with("https://") && !out.starts_with("http://"))
            data_.Fail(field, fmt::format("must be an http or https address, not '{}'", out));
    }
    void TextList(const char* field, std::vector<std::string>& out) { data_.TextList(root_, "", field, out); }
    void Positive(const char* field, float& out) { data_.Positive(root_, "", field, out, false); }
    // A count: 0.5 is none, and 1e300 does not fit an int.
    void Positive(const char* field, int& out) {
        const nlohmann::json* v = data_.Field(root_, "", field, false);
        int value = 0;
        if (!v) return;
        // Parsed into a local first, so a refused value leaves out as it was. An absent field has
        // already returned above, which keeps the default from the settings struct, such as 1 for
        // rewardAmount.
        if (!JsonData::Fits(*v, value) || value <= 0)
            return void(data_.Fail(field, "must be a whole number above 0"));
        out = value;
    }
    bool Fail(const char* field, const std::string& reason) { return data_.Fail(field, reason); }
    // Hands the first problem to the caller's error.
    bool Finish() {
        // Fills the error only when it is empty, so text already there wins. LoadAll clears it
        // before the first file for that reason.
        if (error_.empty()) error_ = data_.error();
        return data_.ok();
    }

private:
    JsonData data_;
    // Refers to the caller's string, so the reader must not outlive it; the loaders keep it as a
    // local.
    std::string& error_;
    nlohmann::json root_;
};

bool LoadApp(const std::string& folder, AppSettings& app, std::string& error, const std::string* text) {
    SettingsFile r(folder + "/app.json", error, text);
    if (!r.opened()) return r.Finish();
    r.Text("identifier", app.identifier);
    r.Text("version", app.version);
    r.TextList("installed_apps", app.installedApps);
    return r.Finish();
}

bool LoadEndpoints(const std::string& folder, EndpointSettings& e, std::string& error,
                   const std::string* text) {
    SettingsFile r(folder + "/endpoints.json", error, text);
    if (!r.opened()) return r.Finish();
    r.Address("connectivity_primary", e.connectivityPrimary);
    r.Address("connectivity_fallback", e.connectivityFallback);
    r.Address("adblock_probe", e.adblockProbe);
    r.Address("notice", e.notice);
    return r.Finish();
}

bool LoadAds(const std::string& folder, AdSettings& a, std::string& error, const std::string* text) {
    SettingsFile r(folder + "/ads.json", error, text);
    if (!r.opened()) return r.Finish();
    r.Text("application_key", a.applicationKey);
    r.Text("application_key_ios", a.applicationKeyIos);
    r.Text("rewarded_ad_unit_id", a.rewardedAdUnitId);
    r.Text("rewarded_ad_unit_id_ios", a.rewardedAdUnitIdIos);
    r.Text("interstitial_ad_unit_id", a.interstitialAdUnitId);
    r.Text("interstitial_ad_unit_id_ios", a.interstitialAdUnitIdIos);
    // The optional field is read over this preset, so unless the file supplies another text the
    // chain below picks Normal. An unknown text is recorded as a failure, and the remaining fields
    // are still read before Finish reports it.
    std::string behaviour = "normal";
    r.Text("behaviour", behaviour, false);
    if (behaviour == "normal")
        a.behaviour = AdBehaviour::Normal;
    else if (behaviour == "fail_init")
        a.behaviour = AdBehaviour::FailInitialisation;
    else if (behaviour == "no_fill")
        a.behaviour = AdBehaviour::NoFill;
    else
        r.Fail("behaviour",
               fmt::format("must be \"normal\", \"fail_init\" or \"no_fill\", not \"{}\"", behaviour));
    r.TextList("capped_placements", a.cappedPlacements);
    r.Positive("load_seconds", a.loadSeconds);
    r.Positive("rewarded_seconds", a.rewardedSeconds);
    r.Positive("interstitial_seconds", a.interstitialSeconds);
    r.Positive("closable_after_seconds", a.closableAfterSeconds);
    r.Text("reward_name", a.rewardName, false);
    r.Positive("reward_amount", a.rewardAmount);
    return r.Finish();
}

// The single set behind Current and Install, built empty on first use. Install assigns into the
// same object, so a reference from Current stays valid and shows the new values. No lock guards
// it: Install must not run while another thread reads.
ServiceSettings& Installed() {
    static ServiceSettings settings;
    return settings;
}

// The three files' texts, or all null to read them from the folder.
bool LoadAll(const std::string& folder, const std::string* texts[3], ServiceSettings& out,
             std::string& error) {
    // Filled apart from out, so a failure in any file leaves the caller's settings untouched. The
    // || chain stops at the first file that fails, so later files are not read.
    ServiceSettings s;
    error.clear();
    if (!LoadApp(folder, s.app, error, texts[0]) || !LoadEndpoints(folder, s.endpoints, error, texts[1]) ||
        !LoadAds(folder, s.ads, error, texts[2]))
        return false;
    out = std::move(s);
    return true;
}

}  // namespace

bool ServiceSettings::Load(const std::string& folder, ServiceSettings& out, std::string& error) {
    // A null text tells SettingsFile to read from the folder instead of parsing.
    const std::string* files[3] = {nullptr, nullptr, nullptr};
    return LoadAll(folder, files, out, error);
}

bool ServiceSettings::Parse(const std::string& folder, const std::string& appJson,
                            const std::string& endpointsJson, const std::string& adsJson,
                            ServiceSettings& out, std::string& error) {
    const std::string* texts[3] = {&appJson, &endpointsJson, &adsJson};
    return LoadAll(folder, texts, out, error);
}

const ServiceSettings& ServiceSettings::Current() {
    return Installed();
}
void ServiceSettings::Install(ServiceSettings settings) {
    Installed() = std::move(settings);
}

std::string FindContentFolder() {
    return DataRoot::Resolve("content");
}

const std::string& AppInfo::identifier() {
    return ServiceSettings::Current().app.identifier;
}
const std::string& AppInfo::version() {
    return ServiceSettings::Current().app.version;
}
bool AppInfo::IsAppInstalled(const std::string& id) {
    auto& list = ServiceSettings::Current().app.installedApps;
    // An empty id is answered false even if the list holds an empty entry.
    return !id.empty() && std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace tb
