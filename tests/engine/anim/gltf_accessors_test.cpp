/*
 * Builds a small glb in memory, parses it and reads its accessors back as floats or as vertex
 * indices. SetUp lays out the bytes, then the views over them, then the accessors over the views,
 * and these refer to one another by position. ReadFloats and ReadIndices return an empty string on
 * success and otherwise the reason, which is what the tests compare.
 */
#include "engine/anim/gltf_accessors.h"

#include <gtest/gtest.h>

#include "engine/anim/gltf_document.h"
#include "tests/support/glb.h"

namespace tb::test {
namespace {

// One buffer, several accessors over it: plain, sparse over a base, sparse over zeros, broken
// sparse data, and integer ones.
class GltfAccessorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> bin;
        // The value returned by Append becomes the start of the matching view below, so the views
        // stay right when data is added in between.
        const size_t base = Append<float>(bin, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3});
        const size_t at = Append<uint8_t>(bin, {1, 3});
        // Index 1 is valid but 7 lies past the four elements; this feeds the broken accessor 3.
        const size_t past = Append<uint8_t>(bin, {1, 7});
        const size_t values = Append<float>(bin, {10, 11, 12, 30, 31, 32});
        const size_t indices = Append<uint16_t>(bin, {0, 1, 2});
        const size_t bytes = Append<uint8_t>(bin, {0, 51, 255});
        nlohmann::json doc;
        // Views are numbered by their place here, and the accessors use those numbers. View 0
        // needs 12 floats * 4 = 48 bytes. View 6 starts where view 3 does but stops after 12
        // bytes, room for one of the two replacement vectors.
        doc["bufferViews"] = {BufferView(base, 48),   BufferView(at, 2),      BufferView(past, 2),
                              BufferView(values, 24), BufferView(indices, 6), BufferView(bytes, 3),
                              BufferView(values, 12)};
        auto sparse = [](int indexView, int valueView, int indexType = 5121) {
            return nlohmann::json{{"count", 2},
                                  {"indices", {{"bufferView", indexView}, {"componentType", indexType}}},
                                  {"values", {{"bufferView", valueView}}}};
        };
        // Adds what the five float accessors share; the argument is a copy, so the caller's object
        // is left alone.
        auto vec3 = [](nlohmann::json a) {
            a.update({{"componentType", 5126}, {"count", 4}, {"type", "VEC3"}});
            return a;
        };
        // The tests pick accessors by position, so a new one belongs at the end; inserting one
        // would shift the numbers that follow.
        doc["accessors"] = {
            vec3({{"bufferView", 0}}),                            // 0: plain
            vec3({{"bufferView", 0}, {"sparse", sparse(1, 3)}}),  // 1: sparse over the base
            vec3({{"sparse", sparse(1, 3)}}),                     // 2: sparse over zeros
            vec3({{"bufferView", 0}, {"sparse", sparse(2, 3)}}),  // 3: a sparse index past the end
            vec3({{"bufferView", 0}, {"sparse", sparse(1, 6)}}),  // 4: sparse values past their view
            {{"bufferView", 4},
             {"componentType", 5123},
             {"count", 3},
             {"type", "SCALAR"},
             {"sparse",
              {{"count", 1},
               {"indices", {{"bufferView", 1}, {"componentType", 5121}}},
               {"values", {{"bufferView", 4}, {"byteOffset", 4}}}}}},  // 5: indices 0 1 2, index 1 := 2
            {{"bufferView", 5},
             {"componentType", 5121},
             {"count", 3},
             {"type", "SCALAR"},
             {"normalized", true}},
            {{"bufferView", 5}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}},  // 7: plain bytes
        };
        std::string error;
        auto glb = Glb(doc, bin);
        document = gltf::Parse(glb, "accessors.glb", error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // document without checking it.
        ASSERT_TRUE(document) << error;
    }
    std::shared_ptr<const gltf::Document> document;
};

TEST_F(GltfAccessorsTest, SparseValuesReplaceTheirElements) {
    struct Case {
        const char* what;
        int accessor;
        std::vector<float> expected;
    };
    // The sparse indices are 1 and 3, so the second and fourth vectors are replaced, while the
    // first and third keep their base values or stay zero.
    const std::vector<Case> cases = {
        {"plain", 0, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {"sparse over the base", 1, {0, 0, 0, 10, 11, 12, 2, 2, 2, 30, 31, 32}},
        {"sparse over zeros", 2, {0, 0, 0, 10, 11, 12, 0, 0, 0, 30, 31, 32}},
    };
    for (const Case& c : cases) {
        std::vector<float> out;
        EXPECT_EQ(gltf::ReadFloats(*document, c.accessor, 3, out), "") << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
    std::vector<uint32_t> indices;
    // The 3 is the number of vertices that the indices may refer to. The replacement is read 4
    // bytes into the view, which is the third 16-bit index, 2, so 0 1 2 becomes 0 2 2.
    EXPECT_EQ(gltf::ReadIndices(*document, 5, 3, indices), "");
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 2, 2}));
}

TEST_F(GltfAccessorsTest, MalformedAccessorsAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        int accessor;
        int components;
        const char* reason;
    };
    // Accessor 4 needs 2 * 12 = 24 bytes of values and its view has 12. Accessor 7 differs from
    // the readable accessor 6 in lacking the normalized flag.
    const std::vector<Case> cases = {
        {"missing accessor", 42, 3, "does not exist"},
        {"wrong width", 0, 4, "3 components per element, expected 4"},
        {"sparse index past the end", 3, 3, "sparse index 7 past its 4 elements"},
        {"sparse values past their view", 4, 3, "sparse data past the end"},
        {"plain integers where floats belong", 7, 1, "neither float nor normalised"},
    };
    for (const Case& c : cases) {
        std::vector<float> out;
        std::string error = gltf::ReadFloats(*document, c.accessor, c.components, out);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<uint32_t> indices;
    // The same accessor that passed with 3 vertices fails with 2, because it holds index 2 and the
    // largest allowed is then 1.
    EXPECT_NE(gltf::ReadIndices(*document, 5, 2, indices).find("outside the 2 vertices"), std::string::npos);
}

TEST_F(GltfAccessorsTest, IntegersAreNormalisedOrKeptAsAsked) {
    std::vector<float> out;
    EXPECT_EQ(gltf::ReadFloats(*document, 6, 1, out), "");
    // Normalised bytes are divided by 255, so 51 becomes 0.2.
    EXPECT_EQ(out, (std::vector<float>{0, 0.2f, 1}));
    // The vector still holds three values from the read before; the exact comparison shows that a
    // read replaces the contents and doesn't append.
    EXPECT_EQ(gltf::ReadFloats(*document, 7, 1, out, gltf::PlainIntegers::AsValues), "");
    EXPECT_EQ(out, (std::vector<float>{0, 51, 255}));
}

}  // namespace
}  // namespace tb::test
