/*
 * Turns glTF accessors from a loaded tinygltf model into flat arrays of floats or vertex indices.
 * Both public readers go through ReadRaw, which checks the accessor's layout, decodes the dense
 * data and then lays the sparse replacements over it, all as doubles. The readers then apply their
 * own rules: ReadFloats maps normalised integers and wants finite numbers, ReadIndices wants an
 * index type and values below the vertex count. Errors travel as text, and an empty string means
 * success; after an error the output may be partly filled and should not be used.
 */
#include "engine/anim/gltf_accessors.h"

#include <fmt/format.h>
#include <cmath>
#include <cstring>

namespace tb::gltf {

namespace {

// A component as stored: an integer keeps its exact value, a float is widened.
double Raw(const unsigned char* p, int componentType) {
    // The argument only selects the type to read. Copying the bytes with memcpy avoids an
    // unaligned read, since p may point anywhere in a byte buffer. A double holds integers of up
    // to 32 bits exactly, so index values survive the trip.
    auto as = [p]<class T>(T) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<double>(v);
    };
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return as(int8_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return as(uint8_t{});
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return as(int16_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return as(uint16_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return as(uint32_t{});
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return as(float{});
        default:
            // Marks a type this reader does not decode, such as a signed 32-bit integer;
            // ReadFloats then fails on its finite check.
            return NAN;
    }
}

// The bytes [offset, offset + length) of a buffer view, when they lie inside it and its buffer.
const unsigned char* ViewBytes(const tinygltf::Model& m, int viewIndex, size_t offset, size_t length) {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(m.bufferViews.size())) return nullptr;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(viewIndex)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return nullptr;
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    if (offset + length > view.byteLength || view.byteOffset + offset + length > data.size()) return nullptr;
    return data.data() + view.byteOffset + offset;
}

bool IsIndexType(int componentType) {
    return componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// Every component of the accessor, element by element, as stored (see Raw).
std::string ReadRaw(const tinygltf::Model& m, int index, int components, std::vector<double>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return fmt::format("accessor {} does not exist", index);
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // The caller states the shape it expects, 3 for a VEC3 for example, so a mismatch is reported
    // here and not read as shifted data.
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have != components)
        return fmt::format("accessor {} has {} components per element, expected {}", index, have, components);
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // Doubles have a valid size but Raw has no case for them, so they are turned away before
    // decoding.
    if (componentSize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE)
        return fmt::format("accessor {} has an unsupported component type", index);
    const size_t width = static_cast<size_t>(components);
    const size_t elementSize = size_t(componentSize) * width;
    auto decode = [&](const unsigned char* element, double* into) {
        for (size_t c = 0; c < width; ++c)
            into[c] = Raw(element + c * size_t(componentSize), a.componentType);
    };

    // Without a buffer view the base is all zeros (glTF's rule for sparse accessors).
    out.assign(a.count * width, 0.0);
    if (a.bufferView >= 0) {
        if (a.bufferView >= static_cast<int>(m.bufferViews.size()))
            return fmt::format("accessor {} has no buffer view", index);
        // The view's own stride when it sets one, otherwise the packed element size; tinygltf
        // reports an invalid layout as -1.
        const int stride = a.ByteStride(m.bufferViews[static_cast<size_t>(a.bufferView)]);
        if (stride <= 0) return fmt::format("accessor {} has a bad layout", index);
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 16 span 2 * 16 + 12 = 44. An empty accessor is handled apart because count - 1
        // would wrap around.
        const size_t span = a.count == 0 ? 0 : size_t(stride) * (a.count - 1) + elementSize;
        const unsigned char* first = ViewBytes(m, a.bufferView, a.byteOffset, span);
        if (!first) return fmt::format("accessor {} reaches past the end of its buffer", index);
        for (size_t e = 0; e < a.count; ++e) decode(first + e * size_t(stride), &out[e * width]);
    }
    if (!a.sparse.isSparse) return {};

    const auto& sparse = a.sparse;
    if (sparse.count < 0 || static_cast<size_t>(sparse.count) > a.count)
        return fmt::format("accessor {} has {} sparse values for {} elements", index, sparse.count, a.count);
    // Checked before any index is read: Raw could otherwise give NaN, which would pass the range
    // test in the loop below, or a negative number.
    if (!IsIndexType(sparse.indices.componentType))
        return fmt::format("accessor {} has sparse indices that are not an index type", index);
    const size_t n = static_cast<size_t>(sparse.count);
    const size_t indexSize =
        size_t(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(sparse.indices.componentType)));
    const unsigned char* indices =
        sparse.indices.byteOffset < 0
            ? nullptr
            : ViewBytes(m, sparse.indices.bufferView, size_t(sparse.indices.byteOffset), n * indexSize);
    const unsigned char* values =
        sparse.values.byteOffset < 0
            ? nullptr
            : ViewBytes(m, sparse.values.bufferView, size_t(sparse.values.byteOffset), n * elementSize);
    if (!indices || !values)
        return fmt::format("accessor {} has sparse data past the end of its buffer", index);
    // Each sparse entry replaces a whole element, and its values are packed without a stride. With
    // 3 components, target 2 overwrites out[6] to out[8].
    for (size_t i = 0; i < n; ++i) {
        const double target = Raw(indices + i * indexSize, sparse.indices.componentType);
        if (target >= static_cast<double>(a.count))
            return fmt::format("accessor {} has a sparse index {} past its {} elements", index, target,
                               a.count);
        decode(values + i * elementSize, &out[static_cast<size_t>(target) * width]);
    }
    return {};
}

// A normalised integer as glTF maps it, computed in float as readers of the format do.
float Normalised(double raw, int componentType) {
    const float v = static_cast<float>(raw);
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // The signed range has one more negative step than positive: -128 / 127 is about
            // -1.008, so it is raised to -1, the same result as -127. Shorts are treated alike.
            return std::fmax(v / 127.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return v / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return std::fmax(v / 32767.0f, -1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return v / 65535.0f;
        default:
            return NAN;  // glTF normalises only 8- and 16-bit integers
    }
}

}  // namespace

std::string ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out,
                       PlainIntegers plain) {
    std::vector<double> raw;
    if (std::string e = ReadRaw(m, index, components, raw); !e.empty()) return e;
    // Indexing without a check is fine here because ReadRaw has already rejected an accessor that
    // does not exist.
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    const bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Integers without the normalised flag pass only when the caller allows them, and then keep
    // their numeric value: a stored 7 becomes 7.0, not a fraction.
    if (!isFloat && !a.normalized && plain == PlainIntegers::Reject)
        return fmt::format("accessor {} is neither float nor normalised", index);
    out.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        float v = isFloat || !a.normalized ? static_cast<float>(raw[i]) : Normalised(raw[i], a.componentType);
        // Catches NaN and infinity stored in the data as well as the NaN that Raw and Normalised
        // return for types they do not handle.
        if (!std::isfinite(v))
            return fmt::format("accessor {} holds a value that is not a finite number", index);
        out[i] = v;
    }
    return {};
}

std::string ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<uint32_t>& out) {
    std::vector<double> raw;
    if (std::string e = ReadRaw(m, index, 1, raw); !e.empty()) return e;
    // Must come before the casts below: the accepted types are unsigned and at most 32 bits wide,
    // so each value fits uint32_t exactly, while casting a negative or NaN double would be
    // undefined.
    if (!IsIndexType(m.accessors[static_cast<size_t>(index)].componentType))
        return fmt::format("accessor {} is not an index type", index);
    out.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        out[i] = static_cast<uint32_t>(raw[i]);
        // With 24 vertices the valid indices are 0 to 23, so 24 is refused; with no vertices any
        // index fails.
        if (out[i] >= vertexCount)
            return fmt::format("index {} is outside the {} vertices", out[i], vertexCount);
    }
    return {};
}

}  // namespace tb::gltf
