// Reads every model with tinygltf, the loader the engine uses, and checks
// what a loader would trip over: index and joint ranges, skin weights that
// do not add up to one, morph targets without names, clips whose keys run
// backwards or aim at missing nodes, images that do not decode.
// Usage: gltf_check FILE.glb...   (exit status 1 on the first bad file set)
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define STB_IMAGE_IMPLEMENTATION
#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Findings for one file. Failing prints at once and counts, but does not stop the check; the
// caller decides whether to go on, and main reads only whether the count is above zero.
struct Report {
    std::string file;
    int errors = 0;
    void fail(const std::string& where, const std::string& why) {
        std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), where.c_str(), why.c_str());
        ++errors;
    }
};

// Reads accessor element i, component c, as a double (handles normalised ints).
double Read(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, int c) {
    // No range check happens here: the view, the element and the component must all exist.
    const auto& bv = m.bufferViews[a.bufferView];
    const auto& buf = m.buffers[bv.buffer];
    const int comps = tinygltf::GetNumComponentsInType(a.type);
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    // Without a usable stride the elements are taken as tightly packed. For three floats that is
    // 12 bytes, so component 1 of element 2 lies 2 * 12 + 1 * 4 = 28 bytes past the two offsets.
    const size_t stride = a.ByteStride(bv) > 0 ? size_t(a.ByteStride(bv)) : size_t(size * comps);
    const unsigned char* p = buf.data.data() + bv.byteOffset + a.byteOffset + i * stride + size_t(c) * size;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copying the bytes avoids reading a float through a pointer that may not be aligned
            // for it.
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // Normalised integers map onto 0 to 1, so a byte of 51 reads as 0.2.
            return a.normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return a.normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return std::nan("");
    }
}

// Tests the accessor against its view and the view against the loaded buffer. An accessor without
// a buffer view also counts as out of bounds.
bool InBounds(const tinygltf::Model& m, const tinygltf::Accessor& a) {
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return false;
    const auto& bv = m.bufferViews[a.bufferView];
    const int comps = tinygltf::GetNumComponentsInType(a.type);
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    const size_t stride = a.ByteStride(bv) > 0 ? size_t(a.ByteStride(bv)) : size_t(size * comps);
    // The last element needs only its own size, not a whole stride. Three 12-byte elements at
    // stride 16 end at 2 * 16 + 12 = 44, not 48, which lets interleaved attributes reach the end
    // of their view. An empty accessor needs no bytes beyond its offset.
    const size_t end = a.byteOffset + (a.count ? (a.count - 1) * stride + size_t(size * comps) : 0);
    return end <= bv.byteLength && bv.byteOffset + bv.byteLength <= m.buffers[bv.buffer].data.size();
}

// Runs once for each node that uses the mesh, since the joint count belongs to the node's skin and
// is 0 without one. Missing positions, or missing or overrunning indices, end the work on that
// primitive; other findings let it continue.
void CheckMesh(const tinygltf::Model& m, int mesh_index, int joint_count, Report& r) {
    const auto& mesh = m.meshes[mesh_index];
    const std::string where = "mesh " + mesh.name;
    // Stays 0 when the mesh names no targets, so two unnamed morph targets are reported below as 2
    // against 0.
    size_t targets = 0;
    if (mesh.extras.Has("targetNames")) targets = mesh.extras.Get("targetNames").ArrayLen();
    for (const auto& prim : mesh.primitives) {
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) {
            r.fail(where, "primitive without POSITION");
            continue;
        }
        for (const auto& [name, acc] : prim.attributes)
            if (!InBounds(m, m.accessors[acc])) r.fail(where, name + " runs past its buffer");
        // The position count is the yardstick for the index range, the skinning loop and the morph
        // target lengths.
        const size_t verts = m.accessors[pos->second].count;
        if (prim.indices < 0) {
            r.fail(where, "primitive without indices");
            continue;
        }
        const auto& ia = m.accessors[prim.indices];
        if (!InBounds(m, ia)) {
            r.fail(where, "indices run past their buffer");
            continue;
        }
        if (ia.count % 3) r.fail(where, "index count is not a multiple of 3");
        // With 24 vertices the valid indices are 0 to 23. The loop stops at the first bad one,
        // giving one message per primitive instead of thousands.
        for (size_t i = 0; i < ia.count; ++i)
            if (Read(m, ia, i, 0) >= double(verts)) {
                r.fail(where, "index out of range");
                break;
            }
        if (prim.material < 0) r.fail(where, "primitive without a material");
        auto j = prim.attributes.find("JOINTS_0");
        auto w = prim.attributes.find("WEIGHTS_0");
        if ((j == prim.attributes.end()) != (w == prim.attributes.end()))
            r.fail(where, "JOINTS_0 and WEIGHTS_0 must come together");
        if (j != prim.attributes.end() && w != prim.attributes.end()) {
            if (joint_count <= 0) r.fail(where, "skinned primitive on a node without a skin");
            const auto& ja = m.accessors[j->second];
            const auto& wa = m.accessors[w->second];
            for (size_t i = 0; i < verts; ++i) {
                double sum = 0;
                for (int c = 0; c < 4; ++c) {
                    const double wt = Read(m, wa, i, c);
                    sum += wt;
                    // A joint index matters only where its weight is above zero, so unused slots
                    // may hold anything.
                    if (wt > 0 && Read(m, ja, i, c) >= joint_count) {
                        r.fail(where, "joint index past the skin's joints");
                        // Ends the vertex loop and also keeps the sum test below from judging a
                        // sum that was cut short.
                        i = verts;
                        break;
                    }
                }
                // The tolerance absorbs float rounding but not a lost step in byte weights: four
                // that total 254 give 254 / 255, about 0.996, and are reported.
                if (i < verts && std::fabs(sum - 1.0) > 2e-3) {
                    r.fail(where,
                           "weights of vertex " + std::to_string(i) + " add up to " + std::to_string(sum));
                    break;
                }
            }
        }
        if (prim.targets.size() != targets)
            r.fail(where, "morph targets and extras.targetNames differ in number");
        for (const auto& t : prim.targets)
            for (const auto& [name, acc] : t)
                if (m.accessors[acc].count != verts)
                    r.fail(where, "morph target " + name + " has the wrong length");
    }
}

// A file that does not load yields one finding and nothing more, as there is no complete model to
// examine.
void CheckFile(const std::string& path, Report& r) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&m, &err, &warn, path)) {
        r.fail("load", err.empty() ? "tinygltf refused the file" : err);
        return;
    }
    // Loader warnings count as errors, so a file that loads with a warning is still bad.
    if (!warn.empty()) r.fail("load", "warning: " + warn);
    // Meshes are reached through nodes because the skin is set on the node, not on the mesh.
    for (const auto& node : m.nodes) {
        if (node.mesh < 0) continue;
        int joints = node.skin >= 0 ? int(m.skins[node.skin].joints.size()) : 0;
        CheckMesh(m, node.mesh, joints, r);
    }
    for (const auto& skin : m.skins) {
        // glTF allows a skin to leave these matrices out; this check demands them, one for each
        // joint.
        if (skin.inverseBindMatrices < 0) {
            r.fail("skin " + skin.name, "no inverse bind matrices");
            continue;
        }
        if (m.accessors[skin.inverseBindMatrices].count != skin.joints.size())
            r.fail("skin " + skin.name, "one inverse bind matrix per joint needed");
    }
    for (const auto& anim : m.animations) {
        const std::string where = "clip " + anim.name;
        if (anim.name.empty()) r.fail("clip", "clip without a name");
        for (const auto& ch : anim.channels) {
            if (ch.target_node < 0 || size_t(ch.target_node) >= m.nodes.size())
                r.fail(where, "channel aims at no node");
            const auto& s = anim.samplers[ch.sampler];
            const auto& in = m.accessors[s.input];
            // Starting below zero lets a first key at time 0 pass the strict comparison.
            double prev = -1.0;
            for (size_t i = 0; i < in.count; ++i) {
                const double t = Read(m, in, i, 0);
                // Equal times fail too: 0, 0.5, 0.5 is reported at the third key. Written as a
                // negation, the test also catches NaN, which Read returns for component types it
                // does not handle.
                if (!(t > prev)) {
                    r.fail(where, "key times must rise");
                    break;
                }
                prev = t;
            }
            // A "weights" channel stores one value per morph target for each key, so 10 keys over
            // 3 targets make 30 values and the equal-count test does not apply.
            const size_t per = ch.target_path == "weights" ? 0 : 1;
            if (per && m.accessors[s.output].count != in.count)
                r.fail(where, "keys and values differ in number");
        }
    }
    for (const auto& img : m.images)
        if (img.width <= 0 || img.height <= 0 || img.image.empty())
            r.fail("image " + img.name, "did not decode");
}

}  // namespace

// Every file is checked with a fresh report, even after a bad one. The total counts bad files, not
// findings, and with no arguments the result is 0 files and status 0.
int main(int argc, char** argv) {
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        Report r{argv[i]};
        CheckFile(argv[i], r);
        if (r.errors) ++bad;
    }
    std::printf("gltf_check: %d file(s), %d bad\n", argc - 1, bad);
    return bad ? 1 : 0;
}
