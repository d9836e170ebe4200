#include "engine/anim/gltf_accessors.h"

#include <fmt/format.h>
#include <cmath>
#include <cstring>

namespace tb::gltf {

namespace {

float ReadComponent(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return std::fmax(static_cast<int8_t>(*p) / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return std::fmax(v / 32767.0f, -1.0f);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v / 65535.0f;
        }
        default:
            return NAN;
    }
}

// Where an accessor's elements lie, once every one of them is known to fit inside its buffer.
struct Span {
    const tinygltf::Accessor* accessor = nullptr;
    const unsigned char* first = nullptr;
    size_t stride = 0;
    size_t componentSize = 0;
    const unsigned char* At(size_t element, int component) const {
        return first + element * stride + size_t(component) * componentSize;
    }
};

std::string Locate(const tinygltf::Model& m, int index, int components, Span& span) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return fmt::format("accessor {} does not exist", index);
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.sparse.isSparse) return fmt::format("accessor {} is sparse, which is not supported", index);
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have != components)
        return fmt::format("accessor {} has {} components per element, expected {}", index, have, components);
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        return fmt::format("accessor {} has no buffer view", index);
    const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        return fmt::format("buffer view {} has no buffer", a.bufferView);
    const std::vector<unsigned char>& data = m.buffers[view.buffer].data;
    int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    int stride = a.ByteStride(view);
    if (componentSize <= 0 || stride <= 0) return fmt::format("accessor {} has a bad layout", index);
    size_t start = view.byteOffset + a.byteOffset;
    size_t need =
        a.count == 0 ? 0 : size_t(stride) * (a.count - 1) + size_t(componentSize) * size_t(components);
    if (start + need > data.size() || a.byteOffset + need > view.byteLength)
        return fmt::format("accessor {} reaches past the end of its buffer", index);
    span = {&a, data.data() + start, size_t(stride), size_t(componentSize)};
    return {};
}

}  // namespace

std::string ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out) {
    Span span;
    if (std::string e = Locate(m, index, components, span); !e.empty()) return e;
    const tinygltf::Accessor& a = *span.accessor;
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !a.normalized)
        return fmt::format("accessor {} is neither float nor normalised", index);
    out.resize(a.count * size_t(components));
    for (size_t e = 0; e < a.count; ++e)
        for (int c = 0; c < components; ++c) {
            float v = ReadComponent(span.At(e, c), a.componentType);
            if (!std::isfinite(v))
                return fmt::format("accessor {} holds a value that is not a finite number", index);
            out[e * components + c] = v;
        }
    return {};
}

std::string ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out) {
    Span span;
    if (std::string e = Locate(m, index, 1, span); !e.empty()) return e;
    const tinygltf::Accessor& a = *span.accessor;
    out.resize(a.count);
    for (size_t e = 0; e < a.count; ++e) {
        const unsigned char* p = span.At(e, 0);
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[e] = *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                out[e] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&out[e], p, 4);
                break;
            default:
                return fmt::format("accessor {} is not an index type", index);
        }
        if (out[e] >= vertexCount)
            return fmt::format("index {} is outside the {} vertices", out[e], vertexCount);
    }
    return {};
}

}  // namespace tb::gltf
