#pragma once
// Small glTF binaries written by tests: a JSON document plus one binary buffer packed as a .glb.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tb::test {

// Packs a glTF JSON document and one binary buffer (described unless the document does) into a .glb.
inline std::vector<uint8_t> Glb(nlohmann::json doc, const std::vector<uint8_t>& bin) {
    doc["asset"] = {{"version", "2.0"}};
    if (!doc.contains("buffers")) doc["buffers"] = {{{"byteLength", bin.size()}}};
    std::string json = doc.dump();
    while (json.size() % 4) json += ' ';
    std::vector<uint8_t> padded = bin;
    while (padded.size() % 4) padded.push_back(0);
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(0x46546C67), u32(2), u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + padded.size()));
    u32(static_cast<uint32_t>(json.size())), u32(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    u32(static_cast<uint32_t>(padded.size())), u32(0x004E4942);
    out.insert(out.end(), padded.begin(), padded.end());
    return out;
}

// Appends values to the buffer (4-byte aligned) and returns where they start.
template <class T>
size_t Append(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
    while (bin.size() % 4) bin.push_back(0);
    size_t at = bin.size();
    for (T v : values) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bin.insert(bin.end(), b, b + sizeof(T));
    }
    return at;
}

inline nlohmann::json BufferView(size_t offset, size_t length) {
    return nlohmann::json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
}

}  // namespace tb::test
