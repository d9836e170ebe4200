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
// Reading is tolerant: a field missing from the object keeps the record's default value, and names
// the record does not know are ignored. A field of the wrong JSON type, or text that is not a JSON
// object, fails with a message that says why.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#define TB_JSON_RECORD(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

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
    try {
        out = json.get<Record>();
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace tb
