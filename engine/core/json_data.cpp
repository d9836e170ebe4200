/*
 * Reads JSON content and turns each mistake in it into a message naming the file, the field and
 * the reason. A document enters through ReadFile or Parse; the member readers then look values up
 * with Field and check them before handing them over. Problems go through Fail into one list per
 * object that nothing here clears, so those of several documents read by the same object add up.
 * The value checks also work alone, for list entries that have no key.
 */
#include "engine/core/json_data.h"

#include <fmt/format.h>

#include "engine/core/text_file.h"

namespace tb {

// The top level has an empty path and so gets no leading dot: "" and "yaw" give "yaw", while
// "points[3]" and "at" give "points[3].at".
std::string JsonField(std::string_view parent, std::string_view key) {
    return parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
}

std::string JsonItem(std::string_view list, size_t index) {
    return fmt::format("{}[{}]", list, index);
}

JsonData::JsonData(std::string file) : file_(std::move(file)) {}

// The static empty string gives the reference something to refer to when there is no problem.
// Otherwise it refers into problems_, which a later Fail may reallocate, so copy the text if it
// must last.
const std::string& JsonData::error() const {
    static const std::string none;
    return problems_.empty() ? none : problems_.front();
}

bool JsonData::Fail(std::string_view field, std::string_view reason) {
    problems_.push_back(fmt::format("{}: {}: {}", file_, field, reason));
    return false;
}

std::optional<nlohmann::json> JsonData::ReadFile(const std::string& path) {
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) return Fail("(file)", "cannot be read"), std::nullopt;
    return Parse(*text);
}

std::optional<nlohmann::json> JsonData::Parse(std::string_view text) {
    // The false turns parse exceptions off: bad text comes back as a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Fail("(file)", "not valid JSON"), std::nullopt;
    if (!doc.is_object()) return Fail("(file)", "not a JSON object"), std::nullopt;
    return doc;
}

// The pointer leads into parent, so it lasts only while that document is alive and unchanged. A
// member holding an explicit null counts as present and goes on to the caller's type check.
const nlohmann::json* JsonData::Field(const json& parent, std::string_view path, const char* key,
                                      bool required) {
    if (!parent.is_object()) return Fail(path.empty() ? "(file)" : path, "expected an object"), nullptr;
    auto it = parent.find(key);
    if (it == parent.end()) {
        if (required) Fail(JsonField(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

bool JsonData::Number(const json& parent, std::string_view path, const char* key, float& out, bool required) {
    const json* v = Field(parent, path, key, required);
    // Field gives null when parent is not an object, when a required member is missing, or when an
    // optional one is. Only the last is a success, and this is true for it alone.
    if (!v) return !required && parent.is_object();
    if (!v->is_number()) return Fail(JsonField(path, key), "expected a number");
    // Fits writes only a value in range, so a failure leaves the caller's default in place.
    if (!Fits(*v, out)) return Fail(JsonField(path, key), "out of range");
    return true;
}

bool JsonData::Positive(const json& parent, std::string_view path, const char* key, float& out,
                        bool required) {
    const json* v = Field(parent, path, key, required);
    if (!v) return !required && parent.is_object();
    if (!v->is_number()) return Fail(JsonField(path, key), "expected a number");
    // Checked as the float it is kept in, which neither 1e-50 nor 1e300 survives as above 0.
    float value = 0;
    if (!Fits(*v, value) || !(value > 0)) return Fail(JsonField(path, key), "must be above 0");
    out = value;
    return true;
}

bool JsonData::Text(const json& parent, std::string_view path, const char* key, std::string& out,
                    bool required) {
    const json* v = Field(parent, path, key, required);
    if (!v) return !required && parent.is_object();
    if (!TextValue(*v, JsonField(path, key), out)) return false;
    // An optional text may be empty.
    if (required && out.empty()) return Fail(JsonField(path, key), "must not be empty");
    return true;
}

bool JsonData::TextList(const json& parent, std::string_view path, const char* key,
                        std::vector<std::string>& out, bool required) {
    const json* v = Field(parent, path, key, required);
    if (!v) return !required && parent.is_object();
    if (!v->is_array()) return Fail(JsonField(path, key), "expected a list of texts");
    // Collected aside so that a bad entry halfway leaves the caller's list as it was.
    std::vector<std::string> texts;
    for (const json& e : *v) {
        if (!e.is_string()) return Fail(JsonField(path, key), "expected a list of texts");
        texts.push_back(e.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

bool JsonData::TextValue(const json& v, std::string_view field, std::string& out) {
    if (!v.is_string()) return Fail(field, "expected a text");
    out = v.get<std::string>();
    return true;
}

// Writes each entry as it passes. With n = 3 and [1, 2, "x"], out already holds 1 and 2 when the
// third fails, so Vec3Value and Vec2 read into a local array first.
bool JsonData::NumbersValue(const json& v, std::string_view field, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return Fail(field, fmt::format("expected {} numbers", n));
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return Fail(field, fmt::format("expected {} numbers", n));
        if (!Fits(v[i], out[i])) return Fail(field, "out of range");
    }
    return true;
}

bool JsonData::Vec3Value(const json& v, std::string_view field, Vector3& out) {
    float f[3];
    if (!NumbersValue(v, field, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool JsonData::Floats(const json& parent, std::string_view path, const char* key, float* out, size_t n) {
    const json* v = Field(parent, path, key);
    return v && NumbersValue(*v, JsonField(path, key), out, n);
}

bool JsonData::Vec2(const json& parent, std::string_view path, const char* key, Vector2& out) {
    float f[2];
    if (!Floats(parent, path, key, f, 2)) return false;
    out = {f[0], f[1]};
    return true;
}

bool JsonData::Vec3(const json& parent, std::string_view path, const char* key, Vector3& out) {
    const json* v = Field(parent, path, key);
    return v && Vec3Value(*v, JsonField(path, key), out);
}

bool JsonData::Colour(const json& parent, std::string_view path, const char* key, Color& out) {
    const json* v = Field(parent, path, key);
    if (!v) return false;
    // The type test must come first, since get throws on a value that is not a string.
    if (!v->is_string() || !Color::TryParseHtml(v->get<std::string>().c_str(), out))
        return Fail(JsonField(path, key), "expected a colour like \"#88ccff\"");
    return true;
}

const nlohmann::json* JsonData::Array(const json& parent, std::string_view path, const char* key,
                                      size_t minimum) {
    const json* v = Field(parent, path, key);
    if (!v) return nullptr;
    if (!v->is_array()) return Fail(JsonField(path, key), "expected a list"), nullptr;
    // A minimum of 0 accepts an empty list. The entries themselves are left for the caller to
    // check.
    if (v->size() < minimum)
        return Fail(JsonField(path, key), fmt::format("needs at least {} entries", minimum)), nullptr;
    return v;
}

}  // namespace tb
