// Renders models through the game's own renderer (offscreen GL ES 3) for the
// contact sheet: preview.py --engine writes a job file of cells (file, the
// nodes to switch off, camera), this draws each one and writes its pixels
// as raw RGBA next to the job. Built against an engine build directory by
// check/build_engine_sheet.sh; the plain numpy preview needs none of this.
#include <GLES3/gl3.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/frame.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/model.h"

namespace {

// The array must hold at least three numbers, taken as x, y and z; further elements are ignored.
tb::Vector3 Vec(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: engine_sheet JOB.json\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions turned off, a parse error gives a discarded value instead of a throw, and
    // the test below turns that into exit status 2.
    const nlohmann::json job = nlohmann::json::parse(in, nullptr, false);
    if (job.is_discarded()) {
        std::fprintf(stderr, "%s: not JSON\n", argv[1]);
        return 2;
    }
    // One edge length in pixels serves the whole job, because the display is opened once and every
    // cell is drawn into it.
    const int size = job.value("size", 200);
    tb::EngineConfig config;
    tb::Engine::Init(config);
    tb::DisplayConfig display;
    display.offscreen = true;
    display.width = size;
    display.height = size;
    if (!tb::Display::Open(display)) {
        std::fprintf(stderr, "no offscreen GL ES 3 context\n");
        return 1;
    }
    tb::RenderSettings::fog = false;
    tb::RenderSettings::PublishFog();
    tb::GameObject* sun = tb::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<tb::Light>()->shadows = tb::LightShadows::None;
    tb::GameObject* camObject = tb::GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<tb::Camera>();
    cam->clearFlags = tb::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.86f, 0.92f, 0.96f, 1.0f};
    // With an orthographic camera the scale of a model in the picture comes from the cell's
    // "ortho" value, not from how far away "eye" lies.
    cam->orthographic = true;
    // A model that does not load is counted and skipped, so the other cells are still drawn and
    // the exit status reports the failure at the end.
    int failed = 0;
    for (const auto& cell : job["cells"]) {
        const std::string file = cell["file"];
        auto model = tb::Model::Load(file);
        if (!model) {
            ++failed;
            continue;
        }
        // Nodes are hidden on this cell's own instance, so a later cell using the same file is not
        // affected.
        tb::GameObject* copy = tb::InstantiateObject(model->CreateTemplate());
        for (const auto& name : cell["hidden"])
            if (tb::Transform* t = copy->transform()->FindDeep(name.get<std::string>()))
                t->gameObject()->SetActive(false);
        cam->orthographicSize = cell["ortho"].get<float>();
        cam->nearClipPlane = 0.05f;
        cam->farClipPlane = cell["far"].get<float>();
        camObject->transform()->SetPosition(Vec(cell["eye"]));
        camObject->transform()->LookAt(Vec(cell["target"]));
        // The tick comes after the nodes, camera and clip planes are set, so the update for this
        // frame already sees them.
        tb::Engine::Tick(1.0 / 60.0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size, size);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tb::Graphics::RenderCameras();
        tb::render::FinishFrame(false);
        int w = 0, h = 0;
        // Only the bytes go into the output, without w and h, so a reader has to know the
        // dimensions from the job. A 200 x 200 RGBA frame is 160,000 bytes.
        std::vector<uint8_t> pixels = tb::render::ReadFrame(w, h);
        std::ofstream out(cell["out"].get<std::string>(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        // The copy has to go before the next pass, or it would still stand in the scene when the
        // next model is drawn.
        tb::Object::DestroyImmediate(copy);
    }
    tb::Engine::Shutdown();
    return failed ? 1 : 0;
}
