#include "engine/platform/service_settings.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace tb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads fields of one settings file, remembering the first problem with its file and field.
class FieldReader {
public:
    FieldReader(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    // Reads the file at 'path', or parses 'text' when one is given.
    bool Open(const std::string& path, const std::string* text) {
        if (text) {
            root_ = json::parse(*text, nullptr, false);
        } else {
            std::ifstream in(path);
            if (!in) return Fail("", "cannot be read");
            root_ = json::parse(in, nullptr, false);
        }
        if (root_.is_discarded()) return Fail("", "is not valid JSON");
        if (!root_.is_object()) return Fail("", "must hold a JSON object");
        return true;
    }

    void Text(const char* field, std::string& out, bool required = true) {
        const json* v = Find(field, required);
        if (!v) return;
        if (!v->is_string()) return void(Fail(field, "must be a text"));
        out = v->get<std::string>();
        if (required && out.empty()) Fail(field, "must not be empty");
    }
    void Address(const char* field, std::string& out) {
        Text(field, out);
        if (!out.empty() && !out.starts_with("https://") && !out.starts_with("http://"))
            Fail(field, fmt::format("must be an http or https address, not '{}'", out));
    }
    void TextList(const char* field, std::vector<std::string>& out) {
        const json* v = Find(field, false);
        if (!v) return;
        if (!v->is_array() || !std::all_of(v->begin(), v->end(), [](auto& e) { return e.is_string(); }))
            return void(Fail(field, "must be a list of texts"));
        out = v->get<std::vector<std::string>>();
    }
    // Checked in the field's own type: 0.5 is no count, and 1e300 seconds does not fit a float.
    template <class Number>
    void Positive(const char* field, Number& out) {
        const json* v = Find(field, false);
        if (!v) return;
        constexpr bool whole = std::is_integral_v<Number>;
        const double d = v->is_number() ? v->get<double>() : 0;
        if (!(d > 0 && d <= double(std::numeric_limits<Number>::max())) || (whole && d != std::floor(d)) ||
            !(static_cast<Number>(d) > 0))
            return void(Fail(field, whole ? "must be a whole number above 0" : "must be a number above 0"));
        out = static_cast<Number>(d);
    }

    bool ok() const { return error_.empty(); }

private:
    const json* Find(const char* field, bool required) {
        auto it = root_.find(field);
        if (it == root_.end()) {
            if (required) Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    bool Fail(const std::string& field, const std::string& problem) {
        if (error_.empty())
            error_ = field.empty() ? fmt::format("{} {}", file_, problem)
                                   : fmt::format("{}: field '{}' {}", file_, field, problem);
        return false;
    }

    std::string file_;
    std::string& error_;
    json root_;
};

bool LoadApp(const std::string& folder, AppSettings& app, std::string& error, const std::string* text) {
    FieldReader r(folder + "/app.json", error);
    if (!r.Open(folder + "/app.json", text)) return false;
    r.Text("identifier", app.identifier);
    r.Text("version", app.version);
    r.TextList("installed_apps", app.installedApps);
    return r.ok();
}

bool LoadEndpoints(const std::string& folder, EndpointSettings& e, std::string& error,
                   const std::string* text) {
    FieldReader r(folder + "/endpoints.json", error);
    if (!r.Open(folder + "/endpoints.json", text)) return false;
    r.Address("connectivity_primary", e.connectivityPrimary);
    r.Address("connectivity_fallback", e.connectivityFallback);
    r.Address("adblock_probe", e.adblockProbe);
    r.Address("notice", e.notice);
    return r.ok();
}

bool LoadAds(const std::string& folder, AdSettings& a, std::string& error, const std::string* text) {
    std::string path = folder + "/ads.json";
    FieldReader r(path, error);
    if (!r.Open(path, text)) return false;
    r.Text("application_key", a.applicationKey);
    r.Text("application_key_ios", a.applicationKeyIos);
    r.Text("rewarded_ad_unit_id", a.rewardedAdUnitId);
    r.Text("rewarded_ad_unit_id_ios", a.rewardedAdUnitIdIos);
    r.Text("interstitial_ad_unit_id", a.interstitialAdUnitId);
    r.Text("interstitial_ad_unit_id_ios", a.interstitialAdUnitIdIos);
    std::string behaviour = "normal";
    r.Text("behaviour", behaviour, false);
    if (behaviour == "normal")
        a.behaviour = AdBehaviour::Normal;
    else if (behaviour == "fail_init")
        a.behaviour = AdBehaviour::FailInitialisation;
    else if (behaviour == "no_fill")
        a.behaviour = AdBehaviour::NoFill;
    else if (error.empty())
        error =
            fmt::format("{}: field 'behaviour' must be \"normal\", \"fail_init\" or \"no_fill\", not \"{}\"",
                        path, behaviour);
    r.TextList("capped_placements", a.cappedPlacements);
    r.Positive("load_seconds", a.loadSeconds);
    r.Positive("rewarded_seconds", a.rewardedSeconds);
    r.Positive("interstitial_seconds", a.interstitialSeconds);
    r.Positive("closable_after_seconds", a.closableAfterSeconds);
    r.Text("reward_name", a.rewardName, false);
    r.Positive("reward_amount", a.rewardAmount);
    return r.ok();
}

ServiceSettings& Installed() {
    static ServiceSettings settings;
    return settings;
}

// The three files' texts, or all null to read them from the folder.
bool LoadAll(const std::string& folder, const std::string* texts[3], ServiceSettings& out,
             std::string& error) {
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
    if (const char* root = std::getenv("TIDEBITE_ROOT"); root && *root) return std::string(root) + "/content";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_directory(dir / "content" / "config")) return (dir / "content").string();
    }
    return "content";
}

const std::string& AppInfo::identifier() {
    return ServiceSettings::Current().app.identifier;
}
const std::string& AppInfo::version() {
    return ServiceSettings::Current().app.version;
}
bool AppInfo::IsAppInstalled(const std::string& id) {
    auto& list = ServiceSettings::Current().app.installedApps;
    return !id.empty() && std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace tb
