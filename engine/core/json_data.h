#pragma once
// The one checker of the game's JSON data. Every content reader walks its document through a
// JsonData, so every problem reads the same way: "file: field: reason", the field written as a
// path into the document ("points[3].at", "camera.smoothFollow"), "(file)" when the whole file is
// at fault. The first problem is the error; readers that skip bad entries instead of stopping
// find them all in problems().
//
//   JsonData data("content/data/beach.json");
//   auto doc = data.ReadFile(DataRoot::Resolve("content/data/beach.json"));
//   float yaw = 0;
//   if (!doc || !data.Number(*doc, "", "yaw", yaw)) return Fail(data.error());
//
// Plain records read field by field under their own names (tolerant: missing or null fields keep
// the default, unknown names are ignored; a wrong type fails naming the field):
//
//   struct Notice { std::string title, content; };
//   TB_JSON_RECORD(Notice, title, content)
//   std::string text = ToJsonText(notice);           // {"content":"...","title":"..."}
//   Notice n; std::string error;
//   if (!FromJsonText(body, n, error)) Log::Errorf("notice: {}", error);

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace tb {

// "parent.key" ("key" at the top) and "list[i]": the field paths messages use.
std::string JsonField(std::string_view parent, std::string_view key);
std::string JsonItem(std::string_view list, size_t index);

class JsonData {
public:
    using json = nlohmann::json;

    // 'file' is how messages name the file (the data-relative path, usually).
    explicit JsonData(std::string file);

    const std::string& file() const { return file_; }
    bool ok() const { return problems_.empty(); }
    // The first problem, empty when there is none.
    const std::string& error() const;
    const std::vector<std::string>& problems() const { return problems_; }
    // Records "file: field: reason"; always false, so a reader can `return data.Fail(...)`.
    bool Fail(std::string_view field, std::string_view reason);

    // The whole document, which must be a JSON object. Null after a "(file)" problem: the file
    // cannot be read, is not valid JSON, or holds something else.
    std::optional<json> ReadFile(const std::string& path);
    std::optional<json> Parse(std::string_view text);

    // A member of 'parent' (whose own field is 'path', "" at the top). A missing member is a
    // problem when required; a missing optional one gives null and no problem.
    const json* Field(const json& parent, std::string_view path, const char* key, bool required = true);
    // Typed members: false after a problem. A missing optional member leaves 'out' as it was and
    // reads as success.
    bool Number(const json& parent, std::string_view path, const char* key, float& out, bool required = true);
    bool Positive(const json& parent, std::string_view path, const char* key, float& out,
                  bool required = true);
    bool Text(const json& parent, std::string_view path, const char* key, std::string& out,
              bool required = true);
    bool TextList(const json& parent, std::string_view path, const char* key, std::vector<std::string>& out,
                  bool required = false);
    bool Floats(const json& parent, std::string_view path, const char* key, float* out, size_t n);
    bool Vec2(const json& parent, std::string_view path, const char* key, Vector2& out);
    bool Vec3(const json& parent, std::string_view path, const char* key, Vector3& out);
    bool Colour(const json& parent, std::string_view path, const char* key, Color& out);
    // A list of at least 'minimum' entries; null after a problem.
    const json* Array(const json& parent, std::string_view path, const char* key, size_t minimum);
    // Any type nlohmann can convert to ("wrong type" when it cannot).
    template <class T>
    bool Get(const json& parent, std::string_view path, const char* key, T& out, bool required = false) {
        const json* v = Field(parent, path, key, required);
        if (!v) return !required && parent.is_object();
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (!Fits(*v, out)) return Fail(JsonField(path, key), "wrong type");
            return true;
        }
        try {
            out = v->get<T>();
        } catch (const json::exception&) {
            return Fail(JsonField(path, key), "wrong type");
        }
        return true;
    }

    // The same checks on a value already in hand, 'field' being its path.
    bool TextValue(const json& v, std::string_view field, std::string& out);
    bool NumbersValue(const json& v, std::string_view field, float* out, size_t n);
    bool Vec3Value(const json& v, std::string_view field, Vector3& out);

    // A number the type holds as it is: whole for an integer, and within range either way
    // (nlohmann's conversion of 1e300 to an int is undefined, and to a float gives infinity).
    template <class T>
    static bool Fits(const json& v, T& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if constexpr (std::is_integral_v<T>) {
            // 2^digits is the first whole number above the type's range, exact as a double.
            if (!(d >= double(std::numeric_limits<T>::lowest()) &&
                  d < std::ldexp(1.0, std::numeric_limits<T>::digits) && d == std::floor(d)))
                return false;
        } else if (!(d >= double(std::numeric_limits<T>::lowest()) &&
                     d <= double(std::numeric_limits<T>::max()))) {
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }

private:
    std::string file_;
    std::vector<std::string> problems_;
};

namespace detail {

struct JsonFieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// nlohmann's messages start with "[json.exception.type_error.302] "; the reader needs only the rest.
inline std::string JsonReason(const std::exception& e) {
    std::string text = e.what();
    if (text.starts_with("[json.exception.")) text.erase(0, text.find("] ") + 2);
    return text;
}

template <class T>
void ReadJsonField(const nlohmann::json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    try {
        it->get_to(out);
    } catch (const JsonFieldError& e) {
        throw JsonFieldError(std::string(name) + "." + e.what());
    } catch (const std::exception& e) {  // a type error here, or a nested record that is not an object
        throw JsonFieldError(std::string(name) + ": " + JsonReason(e));
    }
}

}  // namespace detail

}  // namespace tb

#define TB_JSON_READ_FIELD(field) ::tb::detail::ReadJsonField(nlohmann_json_j, #field, nlohmann_json_t.field);

#define TB_JSON_RECORD(Type, ...)                                                         \
    inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))          \
    }                                                                                     \
    inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) { \
        if (!nlohmann_json_j.is_object())                                                 \
            throw std::invalid_argument(std::string("expected an object, got ") +         \
                                        nlohmann_json_j.type_name());                     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TB_JSON_READ_FIELD, __VA_ARGS__))        \
    }

namespace tb {

template <class Record>
std::string ToJsonText(const Record& record) {
    return nlohmann::json(record).dump();
}

// 'error' names the field and the reason; the caller adds which text it was.
template <class Record>
bool FromJsonText(std::string_view text, Record& out, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!json.is_object()) {
        error = std::string("expected a JSON object, got ") + json.type_name();
        return false;
    }
    Record record{};
    try {
        from_json(json, record);
    } catch (const detail::JsonFieldError& e) {
        error = std::string("field ") + e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = detail::JsonReason(e);
        return false;
    }
    out = std::move(record);
    return true;
}

}  // namespace tb
