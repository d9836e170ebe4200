/*
 * Turns the JSON text of the effects' tuning into an EffectsData, or into one message that names
 * the file and the field at fault. LoadEffectsData only reads the file and hands its text to
 * ParseEffectsData, which works in three passes: convert the text to the record, look for fields
 * left out, then check the values. The order matters, because the second pass parses the text
 * again and relies on the first having accepted it. Each pass stops at its first problem, and a
 * failed pass returns nothing rather than a half-filled record.
 */
#include "game/scenes/effects_data.h"

#include <fmt/format.h>

#include <set>

#include "engine/audio/clip_library.h"
#include "engine/core/json_data.h"
#include "engine/core/text_file.h"

namespace tb::game {

// These lists also shape the check for missing fields, which walks a default EffectsData turned
// into JSON. A new member has to be added to its list here to be asked for in the file.
TB_JSON_RECORD(ParticleBurst, colour_a, colour_b, count, speed_min, speed_max, size_min, size_max, lifetime,
               gravity, angle, texture, grow, drag, end_alpha, offset)
TB_JSON_RECORD(EffectsData::Splash, lifetime, crown, drops, foam, ring_texture, ring_offset, ring_end_size)
TB_JSON_RECORD(EffectsData::Blood, lifetime, splat, drops, cloud)
TB_JSON_RECORD(EffectsData::Patch, texture, colour, size, lifetime)
TB_JSON_RECORD(EffectsData::Gore, model, piece_radius, piece_mass, spray_scale, spray_lifetime)
TB_JSON_RECORD(EffectsData, cone_radius, shortest_life, linger, splash, blood, poison, blood_floor,
               water_floor, gore)

namespace {

using nlohmann::json;

// Fields a burst may leave out: it then draws a soft dot that keeps its size, fades out and
// sits at the root.
const std::set<std::string> kOptional = {"texture", "grow", "drag", "end_alpha", "offset"};

// Builds the dotted path used in messages: "splash" and "crown" give "splash.crown". At the top
// level the path is empty and the key stands alone, with no leading dot.
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Every field of the record's own shape must be in the file, except the optional ones: a
// forgotten number would otherwise read as 0 and draw nothing, silently.
bool RequireFields(const json& shape, const json& given, const std::string& path, std::string& error) {
    // Walks the shape and not the file, so an extra key in the file goes unnoticed here.
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        const std::string field = Join(path, it.key());
        auto found = given.find(it.key());
        if (found == given.end() || found->is_null()) {
            // Optional names are matched by key alone, at any depth. A patch without a "texture"
            // therefore passes here too, and is caught later by Checker::Patch, which requires
            // one.
            if (kOptional.count(it.key())) continue;
            error = fmt::format("{}: missing", field);
            return false;
        }
        // Only objects are entered. An array such as a colour just has to be present; its numbers
        // are left to Checker.
        if (it->is_object() && !RequireFields(*it, *found, field, error)) return false;
    }
    return true;
}

// Range checks on a filled record. Each check returns true or ends in Fail, so they chain with &&
// and the first failure skips the rest.
struct Checker {
    std::string error;
    // Returns false so that it can close a "condition || Fail(...)" expression. The first message
    // is kept.
    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = fmt::format("{}: {}", field, what);
        return false;
    }
    bool Above0(const std::string& field, float v) { return v > 0 || Fail(field, "must be above 0"); }
    bool AtLeast0(const std::string& field, float v) { return v >= 0 || Fail(field, "must not be below 0"); }
    // Needs 0 <= min <= max; equal ends are allowed and give a fixed value. With speed_min 3 and
    // speed_max 2 in the crown, the message is "splash.crown.speed_max: must not be below
    // speed_min".
    bool Range(const std::string& path, const char* lo, float min, const char* hi, float max) {
        return AtLeast0(Join(path, lo), min) &&
               (min <= max || Fail(Join(path, hi), fmt::format("must not be below {}", lo)));
    }
    bool Colour(const std::string& field, const std::array<float, 4>& c) {
        for (float v : c)
            if (v < 0 || v > 1) return Fail(field, "expected four numbers from 0 to 1");
        return true;
    }
    // Textures are names inside assets/textures/fx/ and nowhere else.
    bool Texture(const std::string& field, const std::string& name, bool required) {
        if (name.empty()) return !required || Fail(field, "missing");
        // Refusing both slashes rules out any folder, and ".." is refused by name because it leads
        // upwards without a slash.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..")
            return Fail(field, "must be a texture name inside assets/textures/fx/");
        return true;
    }
    // size_min may be 0 but size_max may not, so a burst can start some particles at nothing yet
    // never all of them. The angle stops short of 90. Gravity and offset have no limits and may be
    // negative.
    bool Burst(const std::string& path, const ParticleBurst& b) {
        return Colour(Join(path, "colour_a"), b.colour_a) && Colour(Join(path, "colour_b"), b.colour_b) &&
               (b.count >= 1 || Fail(Join(path, "count"), "must be at least 1")) &&
               Range(path, "speed_min", b.speed_min, "speed_max", b.speed_max) &&
               Range(path, "size_min", b.size_min, "size_max", b.size_max) &&
               Above0(Join(path, "size_max"), b.size_max) && Above0(Join(path, "lifetime"), b.lifetime) &&
               ((b.angle >= 0 && b.angle < 90) ||
                Fail(Join(path, "angle"), "expected degrees from 0 to 90")) &&
               Texture(Join(path, "texture"), b.texture, false) && Above0(Join(path, "grow"), b.grow) &&
               AtLeast0(Join(path, "drag"), b.drag) &&
               ((b.end_alpha >= 0 && b.end_alpha <= 1) || Fail(Join(path, "end_alpha"), "expected 0 to 1"));
    }
    bool Patch(const std::string& path, const EffectsData::Patch& p) {
        return Texture(Join(path, "texture"), p.texture, true) && Colour(Join(path, "colour"), p.colour) &&
               Above0(Join(path, "size"), p.size) && Above0(Join(path, "lifetime"), p.lifetime);
    }
    // Walks the whole record in order. The test for an empty gore.model must stay ahead of the
    // path test, because front() may not be called on an empty string.
    bool All(const EffectsData& d) {
        return AtLeast0("cone_radius", d.cone_radius) &&
               ((d.shortest_life > 0 && d.shortest_life <= 1) ||
                Fail("shortest_life", "expected above 0, up to 1")) &&
               AtLeast0("linger", d.linger) && Above0("splash.lifetime", d.splash.lifetime) &&
               Burst("splash.crown", d.splash.crown) && Burst("splash.drops", d.splash.drops) &&
               Burst("splash.foam", d.splash.foam) &&
               Texture("splash.ring_texture", d.splash.ring_texture, true) &&
               Above0("splash.ring_end_size", d.splash.ring_end_size) &&
               Above0("blood.lifetime", d.blood.lifetime) && Burst("blood.splat", d.blood.splat) &&
               Burst("blood.drops", d.blood.drops) && Burst("blood.cloud", d.blood.cloud) &&
               Burst("poison", d.poison) && Patch("blood_floor", d.blood_floor) &&
               Patch("water_floor", d.water_floor) &&
               (!d.gore.model.empty() || Fail("gore.model", "missing")) &&
               ((d.gore.model.find("..") == std::string::npos && d.gore.model.front() != '/') ||
                Fail("gore.model", "must be a path inside assets/models/")) &&
               Above0("gore.piece_radius", d.gore.piece_radius) &&
               Above0("gore.piece_mass", d.gore.piece_mass) &&
               Above0("gore.spray_scale", d.gore.spray_scale) &&
               Above0("gore.spray_lifetime", d.gore.spray_lifetime);
    }
};

}  // namespace

std::optional<EffectsData> ParseEffectsData(const std::string& text, const std::string& file,
                                            std::string& error) {
    EffectsData data;
    if (!FromJsonText(text, data, error)) {
        error = fmt::format("{}: {}", file, error);
        return std::nullopt;
    }
    std::string missing;
    // A default record supplies the full set of field names. The text is parsed again because the
    // filled record can no longer tell a field left out from one given as 0.
    if (!RequireFields(json(EffectsData{}), json::parse(text), "", missing)) {
        error = fmt::format("{}: {}", file, missing);
        return std::nullopt;
    }
    Checker check;
    if (!check.All(data)) {
        error = fmt::format("{}: {}", file, check.error);
        return std::nullopt;
    }
    return data;
}

// Messages carry the path as the caller gave it, not the resolved one.
std::optional<EffectsData> LoadEffectsData(const std::string& path, std::string& error) {
    const std::optional<std::string> text = ReadTextFile(ClipLibrary::ResolvePath(path));
    if (!text) {
        error = fmt::format("{}: cannot be read", path);
        return std::nullopt;
    }
    return ParseEffectsData(*text, path, error);
}

}  // namespace tb::game
