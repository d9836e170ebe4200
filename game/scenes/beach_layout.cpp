/*
 * Turns the beach level's JSON layout into a BeachLayout, or into nothing plus an error text. Both
 * entry points make a Reader named after the source, obtain the document through it and pass the
 * two to Read, which runs ReadAll over the sections in a fixed order. The Reader keeps the error,
 * so its checks only return false and the callers pass that up at the first failure. Some checks
 * compare sections, such as the spawn point against the boundary, so the earlier one must already
 * be read.
 */
#include "game/scenes/beach_layout.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/asset_file.h"
#include "engine/core/data_root.h"
#include "engine/core/json_data.h"

namespace tb::game {
namespace {

using nlohmann::json;

// The layout's own shapes on top of the engine's data checker.
struct Reader : JsonData {
    using JsonData::JsonData;

    // Fetches the named object and leaves the rest to PlacementValue, which the props list calls
    // directly because its items have no key.
    bool Placement(const json& parent, const std::string& path, const char* key, LayoutPlacement& out) {
        const json* v = Field(parent, path, key);
        return v && PlacementValue(*v, JsonField(path, key), out);
    }
    // Fills 'out' field by field, so after a false it may be half filled and must be dropped.
    bool PlacementValue(const json& v, const std::string& path, LayoutPlacement& out) {
        const json* model = Field(v, path, "model");
        if (!model) return false;
        // The type is tested first because get<std::string> throws on another type, and emptiness
        // here because front() below needs at least one character.
        if (!model->is_string() || model->get<std::string>().empty())
            return Fail(path + ".model", "expected a model path below assets/models/");
        // The test for ".." looks at the raw text, so a name such as "rock..glb" is refused as
        // well as a step up to a parent folder.
        out.model = model->get<std::string>();
        // Layout data names files inside the game's model folder and nowhere else.
        if (out.model.find("..") != std::string::npos || out.model.front() == '/')
            return Fail(path + ".model", "must be a path inside assets/models/");
        // Checked while reading, so a missing model is reported with the field that names it
        // instead of failing later in the scene build.
        if (!AssetExists(DataRoot::Resolve("assets/models/" + out.model)))
            return Fail(path + ".model", fmt::format("no such model file assets/models/{}", out.model));
        if (!Vec3(v, path, "position", out.position) || !Number(v, path, "yaw", out.yaw)) return false;
        // Optional: without the field the collider list stays as it was. An empty list is accepted
        // too.
        if (const json* c = Field(v, path, "colliders", false)) {
            if (!c->is_array()) return Fail(path + ".colliders", "expected a list of node names");
            for (const json& name : *c) {
                if (!name.is_string()) return Fail(path + ".colliders", "expected a list of node names");
                out.colliders.push_back(name.get<std::string>());
            }
        }
        return true;
    }
    // Reads a box or cylinder. Both use the same position, yaw and three-part size; only the flag
    // differs.
    bool Shape(const json& v, const std::string& path, LayoutShape& out) {
        const json* shape = Field(v, path, "shape");
        if (!shape) return false;
        // Comparing the JSON value directly needs no type test: a number or a list is simply
        // unequal to both names and ends in the same message.
        if (*shape != "box" && *shape != "cylinder")
            return Fail(path + ".shape", "expected \"box\" or \"cylinder\"");
        out.cylinder = *shape == "cylinder";
        if (!Vec3(v, path, "position", out.position) || !Number(v, path, "yaw", out.yaw) ||
            !Vec3(v, path, "size", out.size))
            return false;
        // One flat axis is enough to refuse the shape: a size of (10, 0, 4) fails.
        if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0)
            return Fail(path + ".size", "every extent must be above 0");
        return true;
    }
    bool PropShapeValue(const json& v, const std::string& path, PropShape& out) {
        // Names accepted in the data with their kinds. A new kind needs a row here and a mention
        // in the message below.
        static const std::pair<const char*, PropShape::Kind> kinds[] = {{"box", PropShape::Kind::Box},
                                                                        {"sphere", PropShape::Kind::Sphere},
                                                                        {"capsule", PropShape::Kind::Capsule},
                                                                        {"convex", PropShape::Kind::Convex}};
        const json* shape = Field(v, path, "shape");
        if (!shape) return false;
        bool known = false;
        // The names are distinct, so at most one row matches and running on to the end of the
        // table does no harm.
        for (auto& [name, kind] : kinds)
            if (*shape == name) out.kind = kind, known = true;
        if (!known) return Fail(path + ".shape", "expected \"box\", \"sphere\", \"capsule\" or \"convex\"");
        // The radius is optional; when it is left out, 'out' keeps the value it came with, and
        // that value is what the next test sees.
        if (!Number(v, path, "radius", out.radius, false)) return false;
        // Fail runs only for a negative radius, so 0 passes.
        return out.radius >= 0 || Fail(path + ".radius", "must not be below 0");
    }
    // The flags choose which extra fields a shot must have: the introduction views need time and
    // field of view, the flight keys only time, the shark intro's camera neither. A field not
    // asked for is ignored even if present.
    bool Shot(const json& v, const std::string& path, LayoutShot& out, bool timed, bool withFov) {
        if (!Vec3(v, path, "position", out.position) || !Vec3(v, path, "lookAt", out.lookAt)) return false;
        // The two points give the view direction, which is undefined when they coincide. From (0,
        // 2, 0) to (0, 2, 0.005) is 0.005 apart and is refused.
        if ((out.lookAt - out.position).magnitude() < 0.01f)
            return Fail(path + ".lookAt", "must differ from position");
        if (withFov && !Positive(v, path, "fov", out.fov)) return false;
        // Any number passes here; the callers add their own rule for times, since views and flight
        // keys differ.
        if (timed && !Number(v, path, "time", out.time)) return false;
        return true;
    }
};

// Stops at the first problem, leaving 'out' partly filled; Read throws that copy away. Lists are
// appended to, so 'out' must start empty.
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
    // The list has to be there but may be empty, hence the minimum of 0; a level without props
    // writes [].
    if (const json* props = r.Array(doc, "", "props", 0)) {
        for (size_t i = 0; i < props->size(); ++i) {
            LayoutPlacement p;
            if (!r.PlacementValue((*props)[i], JsonItem("props", i), p)) return false;
            out.props.push_back(std::move(p));
        }
    } else {
        return false;
    }
    // Optional, unlike the props list. The keys are model paths and are stored as written, one
    // shape for each model, not for each placed prop.
    if (const json* shapes = r.Field(doc, "", "propShapes", false)) {
        if (!shapes->is_object()) return r.Fail("propShapes", "expected an object of model paths");
        for (auto& [model, v] : shapes->items()) {
            const std::string path = "propShapes." + model;
            PropShape shape;
            if (!r.PropShapeValue(v, path, shape)) return false;
            out.propShapes[model] = shape;
        }
    }

    // At least one volume is required.
    const json* water = r.Array(doc, "", "waterVolumes", 1);
    if (!water) return false;
    for (size_t i = 0; i < water->size(); ++i) {
        LayoutShape s;
        if (!r.Shape((*water)[i], JsonItem("waterVolumes", i), s)) return false;
        out.waterVolumes.push_back(s);
    }
    const json* npcWater = r.Array(doc, "", "npcWaterVolumes", 1);
    if (!npcWater) return false;
    for (size_t i = 0; i < npcWater->size(); ++i) {
        const std::string path = JsonItem("npcWaterVolumes", i);
        // Fresh for each entry, so chunks of one volume do not leak into the next. An entry has
        // one bound and at least one chunk, all in the same shape format.
        BeachLayout::Chunked c;
        const json* bound = r.Field((*npcWater)[i], path, "bound");
        if (!bound || !r.Shape(*bound, path + ".bound", c.bound)) return false;
        const json* chunks = r.Array((*npcWater)[i], path, "chunks", 1);
        if (!chunks) return false;
        for (size_t k = 0; k < chunks->size(); ++k) {
            LayoutShape s;
            if (!r.Shape((*chunks)[k], JsonItem(path + ".chunks", k), s)) return false;
            c.chunks.push_back(s);
        }
        out.npcWaterVolumes.push_back(std::move(c));
    }

    const json* boundary = r.Field(doc, "", "levelBoundary");
    if (!boundary || !r.Vec3(*boundary, "levelBoundary", "min", out.boundaryMin) ||
        !r.Vec3(*boundary, "levelBoundary", "max", out.boundaryMax))
        return false;
    const Vector3 lo = out.boundaryMin, hi = out.boundaryMax, sp = out.spawnPosition;
    // Strict on each axis, so a boundary with no thickness is refused too.
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z))
        return r.Fail("levelBoundary", "min must lie below max on every axis");
    // The spawn point must be strictly inside: with a boundary from -50 to 50 in x, a spawn at 50
    // fails and one at 49.9 passes. This uses the spawn read at the top, after the boundary itself
    // has been found valid.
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
        if (!r.Shot((*views)[i], JsonItem("introductionViews", i), s, true, true)) return false;
        // Each view's time stands alone: it must be positive, but need not be larger than the one
        // before, unlike the flight keys below.
        if (s.time <= 0) return r.Fail(JsonItem("introductionViews", i) + ".time", "must be above 0");
        out.introductionViews.push_back(s);
    }
    const json* first = r.Field(doc, "", "firstIntroduction");
    // A missing parent leaves 'keys' null as well, so the one test below handles both. Two keys
    // are the least that make a movement.
    const json* keys = first ? r.Array(*first, "firstIntroduction", "keys", 2) : nullptr;
    if (!keys) return false;
    for (size_t i = 0; i < keys->size(); ++i) {
        LayoutShot s;
        const std::string path = JsonItem("firstIntroduction.keys", i);
        if (!r.Shot((*keys)[i], path, s, true, false)) return false;
        // The first key may have any time; later ones must be strictly greater, so no two keys
        // share a moment. Times 0, 2, 2 fail at the third key.
        if (!out.firstIntroduction.empty() && s.time <= out.firstIntroduction.back().time)
            return r.Fail(path + ".time", "keys must come in increasing time");
        out.firstIntroduction.push_back(s);
    }

    const json* intro = r.Field(doc, "", "sharkIntro");
    const json* introCam = intro ? r.Field(*intro, "sharkIntro", "camera") : nullptr;
    if (!introCam || !r.Shot(*introCam, "sharkIntro.camera", out.sharkIntroCamera, false, false))
        return false;
    // 'intro' can be dereferenced here because a null one would have left 'introCam' null and
    // returned above.
    const json* curve = r.Array(*intro, "sharkIntro", "curve", 2);
    if (!curve) return false;
    for (size_t i = 0; i < curve->size(); ++i) {
        const json& k = (*curve)[i];
        // The points are bare pairs without field names, so they are checked by hand. The size
        // test must come before k[0] and k[1], as indexing a constant array past its end is
        // undefined.
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return r.Fail(JsonItem("sharkIntro.curve", i), "expected [time, value]");
        out.sharkIntroCurve.push_back({k[0].get<float>(), k[1].get<float>()});
    }

    const json* cam = r.Field(doc, "", "camera");
    if (!cam || !r.Vec3(*cam, "camera", "offset", out.cameraOffset) ||
        !r.Vec2(*cam, "camera", "pitchClamp", out.pitchClamp) ||
        !r.Positive(*cam, "camera", "smoothFollow", out.smoothFollow) ||
        !r.Positive(*cam, "camera", "waterClearance", out.waterClearance) ||
        !r.Positive(*cam, "camera", "sphereRadius", out.sphereRadius))
        return false;
    // x is the lower limit and y the upper one: (-20, 60) passes, (60, -20) fails. Equal values
    // are allowed and leave a single pitch.
    if (out.pitchClamp.x > out.pitchClamp.y)
        return r.Fail("camera.pitchClamp", "the lowest pitch comes first");

    // The sea's colours; its model is a separate entry, under "models".
    const json* sea = r.Field(doc, "", "sea");
    if (!sea || !r.Colour(*sea, "sea", "shallow", out.seaShallow) ||
        !r.Colour(*sea, "sea", "deep", out.seaDeep))
        return false;
    // Set after the colour is read, so this alpha holds whatever the data says. The deep colour
    // keeps the alpha it was read with.
    out.seaShallow.a = 0.78f;

    const json* sky = r.Field(doc, "", "sky");
    if (!sky || !r.Colour(*sky, "sky", "top", out.skyTop) ||
        !r.Colour(*sky, "sky", "horizon", out.skyHorizon) ||
        !r.Colour(*sky, "sky", "ground", out.skyGround) || !r.Vec3(*sky, "sky", "sunEuler", out.sunEuler))
        return false;
    // Fog is nested inside the sky object, so its fields are reported under "sky.fog".
    const json* fog = r.Field(*sky, "sky", "fog");
    if (!fog || !r.Colour(*fog, "sky.fog", "color", out.fogColor) ||
        !r.Number(*fog, "sky.fog", "start", out.fogStart) || !r.Number(*fog, "sky.fog", "end", out.fogEnd))
        return false;
    // The fog needs a span above zero: start 40 with end 40 is refused.
    if (out.fogEnd <= out.fogStart) return r.Fail("sky.fog.end", "must lie beyond start");
    return true;
}

}  // namespace

namespace {

// Shared end of both entry points. The layout is a local that is returned only when everything was
// read, so callers get a complete one or none.
std::optional<BeachLayout> Read(Reader& r, const std::optional<nlohmann::json>& doc, std::string& error) {
    BeachLayout layout;
    if (!doc || !ReadAll(r, *doc, layout)) {
        // A document can be absent without the reader having recorded a reason; the general
        // message then stands in, so 'error' is filled on each failure.
        error = r.ok() ? fmt::format("{}: (file): unreadable", r.file()) : r.error();
        return std::nullopt;
    }
    return layout;
}

}  // namespace

// For text already in memory. 'file' is not opened; it only names the source in messages.
std::optional<BeachLayout> ParseBeachLayout(const std::string& text, const std::string& file,
                                            std::string& error) {
    Reader r(file);
    return Read(r, r.Parse(text), error);
}

// The path is resolved against the data root for reading, while the reader keeps it as given, so
// messages show the short form.
std::optional<BeachLayout> LoadBeachLayout(const std::string& path, std::string& error) {
    Reader r(path);
    return Read(r, r.ReadFile(DataRoot::Resolve(path)), error);
}

}  // namespace tb::game
