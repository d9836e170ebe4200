#pragma once
// Plain records to and from JSON objects, field by field under the fields' own names.
//
//   struct Notice { std::string title, content; };
//   TB_JSON_RECORD(Notice, title, content)
//
//   std::string text = ToJsonText(notice);           // {"content":"...","title":"..."}
//   Notice n; std::string error;
//   if (!FromJsonText(body, n, error)) Log::Errorf("notice: {}", error);
//
// Reading is tolerant: a field that is missing or null keeps the record's default value, and names
// the record does not know are ignored. A field of the wrong JSON type, or text that is not a JSON
// object, fails with a message naming the field and the problem. Records may nest.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tb::detail {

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

}  // namespace tb::detail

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
