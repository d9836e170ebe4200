#include "game/scenes/beach_layout.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/data_root.h"

namespace tb::game {
namespace {

using nlohmann::json;

// Walks the document with a path for every message, so a bad value names its field.
struct Reader {
    const std::string& file;
    std::string error;

    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = fmt::format("{}: {}: {}", file, field, what);
        return false;
    }
    const json* Field(const json& parent, const std::string& path, const char* key, bool required = true) {
        const std::string field = path.empty() ? key : path + "." + key;
        if (!parent.is_object()) return Fail(path, "expected an object"), nullptr;
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) Fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }
    bool Number(const json& parent, const std::string& path, const char* key, float& out,
                bool required = true) {
        const json* v = Field(parent, path, key, required);
        if (!v) return !required;
        if (!v->is_number()) return Fail(Join(path, key), "expected a number");
        out = v->get<float>();
        return true;
    }
    bool Positive(const json& parent, const std::string& path, const char* key, float& out) {
        if (!Number(parent, path, key, out)) return false;
        return out > 0 || Fail(Join(path, key), "must be above 0");
    }
    bool Floats(const json& parent, const std::string& path, const char* key, float* out, size_t n) {
        const json* v = Field(parent, path, key);
        if (!v) return false;
        if (!v->is_array() || v->size() != n)
            return Fail(Join(path, key), fmt::format("expected {} numbers", n));
        for (size_t i = 0; i < n; ++i) {
            if (!(*v)[i].is_number()) return Fail(Join(path, key), fmt::format("expected {} numbers", n));
            out[i] = (*v)[i].get<float>();
        }
        return true;
    }
    bool Vec3(const json& parent, const std::string& path, const char* key, Vector3& out) {
        float f[3];
        if (!Floats(parent, path, key, f, 3)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    bool Vec2(const json& parent, const std::string& path, const char* key, Vector2& out) {
        float f[2];
        if (!Floats(parent, path, key, f, 2)) return false;
        out = {f[0], f[1]};
        return true;
    }
    bool Colour(const json& parent, const std::string& path, const char* key, Color& out) {
        const json* v = Field(parent, path, key);
        if (!v) return false;
        if (!v->is_string() || !Color::TryParseHtml(v->get<std::string>().c_str(), out))
            return Fail(Join(path, key), "expected a colour like \"#88ccff\"");
        return true;
    }
    const json* Array(const json& parent, const std::string& path, const char* key, size_t minimum) {
        const json* v = Field(parent, path, key);
        if (!v) return nullptr;
        if (!v->is_array()) return Fail(Join(path, key), "expected a list"), nullptr;
        if (v->size() < minimum)
            return Fail(Join(path, key), fmt::format("needs at least {} entries", minimum)), nullptr;
        return v;
    }
    bool Placement(const json& parent, const std::string& path, const char* key, LayoutPlacement& out) {
        const json* v = Field(parent, path, key);
        return v && PlacementValue(*v, Join(path, key), out);
    }
    bool PlacementValue(const json& v, const std::string& path, LayoutPlacement& out) {
        const json* model = Field(v, path, "model");
        if (!model) return false;
        if (!model->is_string() || model->get<std::string>().empty())
            return Fail(path + ".model", "expected a model path below assets/models/");
        out.model = model->get<std::string>();
        // Layout data names files inside the game's model folder and nowhere else.
        if (out.model.find("..") != std::string::npos || out.model.front() == '/')
            return Fail(path + ".model", "must be a path inside assets/models/");
        if (!std::ifstream(DataRoot::Resolve("assets/models/" + out.model)).good())
            return Fail(path + ".model", fmt::format("no such model file assets/models/{}", out.model));
        if (!Vec3(v, path, "position", out.position) || !Number(v, path, "yaw", out.yaw)) return false;
        if (const json* c = Field(v, path, "colliders", false)) {
            if (!c->is_array()) return Fail(path + ".colliders", "expected a list of node names");
            for (const json& name : *c) {
                if (!name.is_string()) return Fail(path + ".colliders", "expected a list of node names");
                out.colliders.push_back(name.get<std::string>());
            }
        }
        return true;
    }
    bool Shape(const json& v, const std::string& path, LayoutShape& out) {
        const json* shape = Field(v, path, "shape");
        if (!shape) return false;
        if (*shape != "box" && *shape != "cylinder")
            return Fail(path + ".shape", "expected \"box\" or \"cylinder\"");
        out.cylinder = *shape == "cylinder";
        if (!Vec3(v, path, "position", out.position) || !Number(v, path, "yaw", out.yaw) ||
            !Vec3(v, path, "size", out.size))
            return false;
        if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0)
            return Fail(path + ".size", "every extent must be above 0");
        return true;
    }
    bool PropShapeValue(const json& v, const std::string& path, PropShape& out) {
        static const std::pair<const char*, PropShape::Kind> kinds[] = {{"box", PropShape::Kind::Box},
                                                                        {"sphere", PropShape::Kind::Sphere},
                                                                        {"capsule", PropShape::Kind::Capsule},
                                                                        {"convex", PropShape::Kind::Convex}};
        const json* shape = Field(v, path, "shape");
        if (!shape) return false;
        bool known = false;
        for (auto& [name, kind] : kinds)
            if (*shape == name) out.kind = kind, known = true;
        if (!known) return Fail(path + ".shape", "expected \"box\", \"sphere\", \"capsule\" or \"convex\"");
        if (!Number(v, path, "radius", out.radius, false)) return false;
        return out.radius >= 0 || Fail(path + ".radius", "must not be below 0");
    }
    bool Shot(const json& v, const std::string& path, LayoutShot& out, bool timed, bool withFov) {
        if (!Vec3(v, path, "position", out.position) || !Vec3(v, path, "lookAt", out.lookAt)) return false;
        if ((out.lookAt - out.position).magnitude() < 0.01f)
            return Fail(path + ".lookAt", "must differ from position");
        if (withFov && !Positive(v, path, "fov", out.fov)) return false;
        if (timed && !Number(v, path, "time", out.time)) return false;
        return true;
    }
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }
};

bool ReadAll(Reader& r, const json& doc, BeachLayout& out) {
    const json* spawn = r.Field(doc, "", "spawn");
    if (!spawn || !r.Vec3(*spawn, "spawn", "position", out.spawnPosition) ||
        !r.Number(*spawn, "spawn", "yaw", out.spawnYaw))
        return false;

    const json* models = r.Field(doc, "", "models");
    if (!models || !r.Placement(*models, "models", "terrain", out.terrain) ||
        !r.Placement(*models, "models", "sea", out.sea) ||
        !r.Placement(*models, "models", "shoreWave", out.shoreWave) ||
        !r.Placement(*models, "models", "scenery", out.scenery))
        return false;
    if (const json* props = r.Array(doc, "", "props", 0)) {
        for (size_t i = 0; i < props->size(); ++i) {
            LayoutPlacement p;
            if (!r.PlacementValue((*props)[i], Reader::Index("props", i), p)) return false;
            out.props.push_back(std::move(p));
        }
    } else {
        return false;
    }
    if (const json* shapes = r.Field(doc, "", "propShapes", false)) {
        if (!shapes->is_object()) return r.Fail("propShapes", "expected an object of model paths");
        for (auto& [model, v] : shapes->items()) {
            const std::string path = "propShapes." + model;
            PropShape shape;
            if (!r.PropShapeValue(v, path, shape)) return false;
            out.propShapes[model] = shape;
        }
    }

    const json* water = r.Array(doc, "", "waterVolumes", 1);
    if (!water) return false;
    for (size_t i = 0; i < water->size(); ++i) {
        LayoutShape s;
        if (!r.Shape((*water)[i], Reader::Index("waterVolumes", i), s)) return false;
        out.waterVolumes.push_back(s);
    }
    const json* npcWater = r.Array(doc, "", "npcWaterVolumes", 1);
    if (!npcWater) return false;
    for (size_t i = 0; i < npcWater->size(); ++i) {
        const std::string path = Reader::Index("npcWaterVolumes", i);
        BeachLayout::Chunked c;
        const json* bound = r.Field((*npcWater)[i], path, "bound");
        if (!bound || !r.Shape(*bound, path + ".bound", c.bound)) return false;
        const json* chunks = r.Array((*npcWater)[i], path, "chunks", 1);
        if (!chunks) return false;
        for (size_t k = 0; k < chunks->size(); ++k) {
            LayoutShape s;
            if (!r.Shape((*chunks)[k], Reader::Index(path + ".chunks", k), s)) return false;
            c.chunks.push_back(s);
        }
        out.npcWaterVolumes.push_back(std::move(c));
    }

    const json* boundary = r.Field(doc, "", "levelBoundary");
    if (!boundary || !r.Vec3(*boundary, "levelBoundary", "min", out.boundaryMin) ||
        !r.Vec3(*boundary, "levelBoundary", "max", out.boundaryMax))
        return false;
    const Vector3 lo = out.boundaryMin, hi = out.boundaryMax, sp = out.spawnPosition;
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z))
        return r.Fail("levelBoundary", "min must lie below max on every axis");
    if (!(sp.x > lo.x && sp.x < hi.x && sp.y > lo.y && sp.y < hi.y && sp.z > lo.z && sp.z < hi.z))
        return r.Fail("spawn.position", "lies outside levelBoundary");

    const json* ocean = r.Field(doc, "", "oceanSide");
    if (!ocean || !r.Vec3(*ocean, "oceanSide", "position", out.oceanSide.position) ||
        !r.Number(*ocean, "oceanSide", "yaw", out.oceanSide.yaw) ||
        !r.Vec3(*ocean, "oceanSide", "size", out.oceanSide.size) ||
        !r.Positive(*ocean, "oceanSide", "margin", out.oceanMargin))
        return false;

    const json* views = r.Array(doc, "", "introductionViews", 1);
    if (!views) return false;
    for (size_t i = 0; i < views->size(); ++i) {
        LayoutShot s;
        if (!r.Shot((*views)[i], Reader::Index("introductionViews", i), s, true, true)) return false;
        if (s.time <= 0) return r.Fail(Reader::Index("introductionViews", i) + ".time", "must be above 0");
        out.introductionViews.push_back(s);
    }
    const json* first = r.Field(doc, "", "firstIntroduction");
    const json* keys = first ? r.Array(*first, "firstIntroduction", "keys", 2) : nullptr;
    if (!keys) return false;
    for (size_t i = 0; i < keys->size(); ++i) {
        LayoutShot s;
        const std::string path = Reader::Index("firstIntroduction.keys", i);
        if (!r.Shot((*keys)[i], path, s, true, false)) return false;
        if (!out.firstIntroduction.empty() && s.time <= out.firstIntroduction.back().time)
            return r.Fail(path + ".time", "keys must come in increasing time");
        out.firstIntroduction.push_back(s);
    }

    const json* intro = r.Field(doc, "", "sharkIntro");
    const json* introCam = intro ? r.Field(*intro, "sharkIntro", "camera") : nullptr;
    if (!introCam || !r.Shot(*introCam, "sharkIntro.camera", out.sharkIntroCamera, false, false))
        return false;
    const json* curve = r.Array(*intro, "sharkIntro", "curve", 2);
    if (!curve) return false;
    for (size_t i = 0; i < curve->size(); ++i) {
        const json& k = (*curve)[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return r.Fail(Reader::Index("sharkIntro.curve", i), "expected [time, value]");
        out.sharkIntroCurve.push_back({k[0].get<float>(), k[1].get<float>()});
    }

    const json* cam = r.Field(doc, "", "camera");
    if (!cam || !r.Vec3(*cam, "camera", "offset", out.cameraOffset) ||
        !r.Vec2(*cam, "camera", "pitchClamp", out.pitchClamp) ||
        !r.Positive(*cam, "camera", "smoothFollow", out.smoothFollow) ||
        !r.Positive(*cam, "camera", "waterClearance", out.waterClearance) ||
        !r.Positive(*cam, "camera", "sphereRadius", out.sphereRadius))
        return false;
    if (out.pitchClamp.x > out.pitchClamp.y)
        return r.Fail("camera.pitchClamp", "the lowest pitch comes first");

    const json* sea = r.Field(doc, "", "sea");
    if (!sea || !r.Colour(*sea, "sea", "shallow", out.seaShallow) ||
        !r.Colour(*sea, "sea", "deep", out.seaDeep))
        return false;
    out.seaShallow.a = 0.78f;

    const json* sky = r.Field(doc, "", "sky");
    if (!sky || !r.Colour(*sky, "sky", "top", out.skyTop) ||
        !r.Colour(*sky, "sky", "horizon", out.skyHorizon) ||
        !r.Colour(*sky, "sky", "ground", out.skyGround) || !r.Vec3(*sky, "sky", "sunEuler", out.sunEuler))
        return false;
    const json* fog = r.Field(*sky, "sky", "fog");
    if (!fog || !r.Colour(*fog, "sky.fog", "color", out.fogColor) ||
        !r.Number(*fog, "sky.fog", "start", out.fogStart) || !r.Number(*fog, "sky.fog", "end", out.fogEnd))
        return false;
    if (out.fogEnd <= out.fogStart) return r.Fail("sky.fog.end", "must lie beyond start");
    return true;
}

}  // namespace

std::optional<BeachLayout> ParseBeachLayout(const std::string& text, const std::string& file,
                                            std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format("{}: (file): not a JSON object", file);
        return std::nullopt;
    }
    Reader r{file, {}};
    BeachLayout layout;
    if (!ReadAll(r, doc, layout)) {
        error = r.error.empty() ? fmt::format("{}: (file): unreadable", file) : r.error;
        return std::nullopt;
    }
    return layout;
}

std::optional<BeachLayout> LoadBeachLayout(const std::string& path, std::string& error) {
    std::ifstream in(DataRoot::Resolve(path));
    if (!in) {
        error = fmt::format("{}: (file): cannot be read", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseBeachLayout(text.str(), path, error);
}

}  // namespace tb::game
