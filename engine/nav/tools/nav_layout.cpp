/*
 * Reads a level layout from JSON and turns it into the triangles, off-mesh links and settings that
 * a bake needs. LoadNavLayout walks settings, ground and links in that order, and the helpers
 * carry the path of the field they read, so that an error names its place. A bad entry throws
 * LayoutError from any depth, and LoadNavLayout alone catches it and turns it into the error text.
 * The glTF side returns its errors as strings instead, which ReadGround turns into a LayoutError
 * for the model field.
 */
#include "engine/nav/tools/nav_layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/gltf_accessors.h"
#include "engine/anim/gltf_document.h"
#include "engine/core/gltf_space.h"
#include "engine/core/json_data.h"

namespace tb {

namespace {

using nlohmann::json;

// A layout entry that is wrong: the field's place and what is wrong with it. Thrown from deep in
// the walk and handed to the data checker, which words the message.
struct LayoutError {
    std::string field, reason;
};

// Being noreturn lets callers use a value right after its check, and lets Area end without a
// return.
[[noreturn]] void Bad(const std::string& field, const std::string& reason) {
    throw LayoutError{field, reason};
}

// Stops a misspelt key from silently leaving a default in place: 'cel_size' under settings is
// reported as settings.cel_size. It also makes sure that j is an object before the caller looks up
// its fields.
void OnlyKeys(const json& j, const std::string& field, std::initializer_list<const char*> keys) {
    if (!j.is_object()) Bad(field, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) ==
            keys.end())
            Bad(field + "." + it.key(), "unknown field");
}

float Number(const json& j, const std::string& field) {
    if (!j.is_number()) Bad(field, "expected a number");
    float v = j.get<float>();
    // Checked after the conversion to float, so that a number such as 1e39, fine as a double, is
    // refused as well.
    if (!std::isfinite(v)) Bad(field, "expected a finite number");
    return v;
}

Vector3 Point(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3) Bad(field, "expected 3 numbers");
    return {Number(j[0], field + "[0]"), Number(j[1], field + "[1]"), Number(j[2], field + "[2]")};
}

NavArea Area(const json& entry, const std::string& field) {
    if (!entry.contains("area")) return NavArea::Ground;
    const json& a = entry["area"];
    if (a == "ground") return NavArea::Ground;
    if (a == "water") return NavArea::Water;
    // Reached for other types too, since a number or a list compares unequal to both names.
    Bad(field + ".area", "expected \"ground\" or \"water\"");
}

void ReadSettings(const json& j, NavMeshBakeSettings& st) {
    OnlyKeys(j, "settings",
             {"cell_size", "cell_height", "agent_height", "agent_radius", "agent_max_climb",
              "agent_max_slope", "tile_size", "min_region_size", "water_level"});
    auto set = [&](const char* key, float& out) {
        if (j.contains(key)) out = Number(j[key], std::string("settings.") + key);
    };
    set("cell_size", st.cellSize);
    set("cell_height", st.cellHeight);
    set("agent_height", st.agentHeight);
    set("agent_radius", st.agentRadius);
    set("agent_max_climb", st.agentMaxClimb);
    set("agent_max_slope", st.agentMaxSlope);
    set("min_region_size", st.minRegionSize);
    set("water_level", st.waterLevel);
    if (j.contains("tile_size")) {
        // Only a JSON integer passes, so 64.0 is refused even though it is whole.
        if (!j["tile_size"].is_number_integer() || j["tile_size"].get<int>() < 16)
            Bad("settings.tile_size", "expected a whole number of at least 16");
        st.tileSize = j["tile_size"].get<int>();
    }
}

void ReadGround(const json& entry, const std::string& field, const std::string& root, NavMeshSource& source) {
    // The first of model, quad and box that is present decides the kind, and OnlyKeys then refuses
    // a mix: with both model and quad, quad is the unknown field. An entry that is not an object
    // contains none of them and ends at the last branch.
    if (entry.contains("model")) {
        OnlyKeys(entry, field, {"model", "area"});
        if (!entry["model"].is_string()) Bad(field + ".model", "expected a path");
        std::string error;
        if (!AddGltfGround(root + "/" + entry["model"].get<std::string>(), Area(entry, field), source,
                           &error))
            Bad(field + ".model", error);
    } else if (entry.contains("quad")) {
        OnlyKeys(entry, field, {"quad", "area"});
        const json& q = entry["quad"];
        if (!q.is_array() || q.size() != 4) Bad(field + ".quad", "expected 4 corners");
        std::string f = field + ".quad";
        source.AddQuad(Point(q[0], f + "[0]"), Point(q[1], f + "[1]"), Point(q[2], f + "[2]"),
                       Point(q[3], f + "[3]"), Area(entry, field));
    } else if (entry.contains("box")) {
        OnlyKeys(entry, field, {"box", "area"});
        const json& b = entry["box"];
        std::string f = field + ".box";
        OnlyKeys(b, f, {"center", "size", "yaw"});
        if (!b.contains("center") || !b.contains("size")) Bad(f, "needs a center and a size");
        Vector3 size = Point(b["size"], f + ".size");
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) Bad(f + ".size", "expected positive sizes");
        source.AddBox(Point(b["center"], f + ".center"), size,
                      b.contains("yaw") ? Number(b["yaw"], f + ".yaw") : 0, Area(entry, field));
    } else {
        Bad(field, "expected a \"model\", a \"quad\" or a \"box\"");
    }
}

void ReadLinks(const json& links, NavMeshSource& source) {
    if (!links.is_array()) Bad("links", "expected a list");
    for (size_t i = 0; i < links.size(); ++i) {
        std::string f = JsonItem("links", i);
        const json& l = links[i];
        OnlyKeys(l, f, {"start", "end", "radius", "bidirectional"});
        if (!l.contains("start") || !l.contains("end")) Bad(f, "needs a start and an end");
        // Starts with the struct's defaults for radius and direction, which stay when the fields
        // are left out.
        NavOffMeshLink link;
        link.start = Point(l["start"], f + ".start");
        link.end = Point(l["end"], f + ".end");
        if (l.contains("radius")) link.radius = Number(l["radius"], f + ".radius");
        if (link.radius <= 0) Bad(f + ".radius", "expected a positive radius");
        if (l.contains("bidirectional")) {
            if (!l["bidirectional"].is_boolean()) Bad(f + ".bidirectional", "expected true or false");
            link.bidirectional = l["bidirectional"].get<bool>();
        }
        source.links.push_back(link);
    }
}

// glTF node's local matrix, column-major as glTF stores it.
Matrix4x4 LocalMatrix(const tinygltf::Node& n) {
    Matrix4x4 m;
    if (n.matrix.size() == 16) {
        // The first index is the column and the second the row: element 12, the x translation,
        // lands in m[3][0].
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(n.matrix[i]);
        return m;
    }
    Vector3 t, s = Vector3::one();
    Quaternion r;
    if (n.translation.size() == 3)
        t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.rotation.size() == 4)
        r = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    return Matrix4x4::TRS(t, r, s);
}

// Adds the triangles of a node and of all nodes below it, and returns an empty string or the
// reason for the failure. Transforms are multiplied down the tree in glTF space; points are
// converted to world conventions only after that, since the matrices are still in glTF's.
std::string AddNode(const tinygltf::Model& m, int node, const Matrix4x4& parent, int depth, NavArea area,
                    NavMeshSource& out) {
    // Child indices come straight from the file. The depth limit ends the recursion when a node is
    // listed among its own descendants.
    if (node < 0 || node >= static_cast<int>(m.nodes.size()) || depth > 64) return "the node tree is broken";
    const tinygltf::Node& n = m.nodes[node];
    Matrix4x4 world = parent * LocalMatrix(n);
    // A node without a mesh has -1 here and still passes its transform on to its children.
    if (n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()))
        for (const tinygltf::Primitive& p : m.meshes[n.mesh].primitives) {
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
                continue;  // lines and points are not ground
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end()) continue;
            std::vector<float> xyz;
            if (std::string e = gltf::ReadFloats(m, pos->second, 3, xyz); !e.empty()) return e;
            size_t count = xyz.size() / 3;
            std::vector<uint32_t> idx;
            if (p.indices >= 0) {
                if (std::string e = gltf::ReadIndices(m, p.indices, count, idx); !e.empty()) return e;
            } else {
                // Without indices each three vertices in a row form a triangle: 6 vertices give 0
                // to 5 and so two triangles.
                for (uint32_t i = 0; i < count; ++i) idx.push_back(i);
            }
            std::vector<Vector3> points(count);
            for (size_t v = 0; v < count; ++v)
                points[v] =
                    gltf::ToWorldPoint(world.MultiplyPoint3x4({xyz[v * 3], xyz[v * 3 + 1], xyz[v * 3 + 2]}));
            gltf::FlipWinding(idx.data(), idx.size());  // so floors still face up after the mirror
            // Drops an incomplete triangle at the end: with 7 indices the triangles start at 0 and
            // 3, because 6 + 2 is not below 7.
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                out.AddTriangle(points[idx[i]], points[idx[i + 1]], points[idx[i + 2]], area);
        }
    for (int c : n.children)
        if (std::string e = AddNode(m, c, world, depth + 1, area, out); !e.empty()) return e;
    return {};
}

}  // namespace

bool AddGltfGround(const std::string& path, NavArea area, NavMeshSource& source, std::string* error) {
    std::string why;
    auto document = gltf::ParseFile(path, why);
    if (!document) {
        if (error) *error = path + ": " + why;
        return false;
    }
    const tinygltf::Model& model = *document;
    // tinygltf leaves defaultScene at -1 when the file names none; the first scene is used then.
    // The check below also covers a file without scenes.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene >= static_cast<int>(model.scenes.size())) {
        if (error) *error = path + ": has no scene";
        return false;
    }
    NavMeshSource added;
    for (int n : model.scenes[scene].nodes)
        if (std::string e = AddNode(model, n, Matrix4x4::identity(), 0, area, added); !e.empty()) {
            if (error) *error = path + ": " + e;
            return false;
        }
    // Merged only once the whole model has been read, so a failure adds nothing.
    source.Append(added);
    return true;
}

bool LoadNavLayout(const std::string& path, const std::string& root, NavMeshSource& source,
                   NavMeshBakeSettings& settings, std::string* error) {
    JsonData data(path);
    auto fail = [&] {
        if (error) *error = data.error();
        return false;
    };
    const auto doc = data.ReadFile(path);
    if (!doc) return fail();
    const json& j = *doc;
    try {
        OnlyKeys(j, "layout", {"settings", "ground", "links"});
        if (j.contains("settings")) ReadSettings(j["settings"], settings);
        if (!j.contains("ground") || !j["ground"].is_array() || j["ground"].empty())
            Bad("ground", "expected a list of entries");
        for (size_t i = 0; i < j["ground"].size(); ++i)
            ReadGround(j["ground"][i], JsonItem("ground", i), root, source);
        if (j.contains("links")) ReadLinks(j["links"], source);
    } catch (const LayoutError& e) {
        // Entries read before the bad one are already in 'source' and 'settings', so after a
        // failure the caller has to discard both.
        data.Fail(e.field, e.reason);
        return fail();
    }
    return true;
}

}  // namespace tb
