// Interface costs per frame: building the draw list for a busy menu screen (with the draw calls it
// batches into, against drawing in plain tree order), laying out a changing label against a steady one,
// and hit testing.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/resources.h"
#include "engine/ui/text.h"

namespace tb::ui {
namespace {

// A shop-like screen: 'cells' panels, each with an icon and a price label.
struct Screen {
    Screen(int cells) {
        Engine::Init({});
        UiResources::LoadDefaults();
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->Add("panel", 64, 64, RoundedRectPixels(64, 64, 16), {20, 20, 20, 20});
        atlas->Add("coin", 32, 32, CirclePixels(32));
        UiResources::SetAtlas(atlas);
        GameObject* root = GameObject::Create("Canvas");
        RectOf(root);
        root->AddComponent<Canvas>();
        for (int i = 0; i < cells; ++i) {
            GameObject* cell = GameObject::Create("Cell", root->transform());
            RectOf(cell)->Place({0, 1}, {20.0f + (i % 10) * 120, -20.0f - (i / 10) * 130}, {110, 120});
            cell->AddComponent<Image>()->sprite = atlas->Find("panel");
            cell->GetComponent<Image>()->type = Image::Type::Sliced;
            GameObject* icon = GameObject::Create("Icon", cell->transform());
            RectOf(icon)->Place({0.5f, 1}, {0, -10}, {64, 64});
            icon->AddComponent<Image>()->sprite = atlas->Find("coin");
            GameObject* label = GameObject::Create("Price", cell->transform());
            RectOf(label)->Place({0.5f, 0}, {0, 8}, {100, 28});
            auto* t = label->AddComponent<Text>();
            t->text = fmt::format("{},000<sprite name=\"coin\">", i + 1);
            t->fontSize = 20;
            t->alignment = TextAnchor::MiddleCenter;
        }
    }
    ~Screen() {
        Engine::Shutdown();
        UiResources::Clear();
    }
};

// Draw calls when quads are drawn in tree order, breaking at every texture change: the baseline.
int TreeOrderCalls() {
    int calls = 0;
    const UiTexture* last = nullptr;
    QuadSink sink;
    WalkCanvases([&](const GraphicVisit& v) {
        sink.Clear();
        v.graphic->Populate(sink, v.rect, Color::white(), {1});
        for (auto& q : sink.quads())
            if (q.texture != last) ++calls, last = q.texture;
    });
    return calls;
}

void BM_BuildDrawList(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    int naive = TreeOrderCalls();
    state.counters["draw_calls"] = double(list.commands.size());
    state.counters["tree_order_calls"] = naive;
    state.counters["ratio"] = naive / double(std::max<size_t>(1, list.commands.size()));
    state.counters["quads"] = double(list.vertices.size() / 4);
}
BENCHMARK(BM_BuildDrawList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A label whose text changes every frame (a tally counting up) against one that does not.
void BM_TextLayout(benchmark::State& state) {
    Screen screen(1);
    Text* t = FindObjectOfType<Text>();
    bool changing = state.range(0) != 0;
    QuadSink sink;
    int n = 0;
    std::string text;
    for (auto _ : state) {
        if (changing) {
            text = fmt::format("Credits: {}", n++ % 100000);
            t->text = text;
        }
        sink.Clear();
        t->Populate(sink, {0, 0, 300, 40}, Color::white(), {1});
        benchmark::DoNotOptimize(sink.quads().data());
    }
    state.SetLabel(changing ? "changing text" : "steady text (cached)");
}
BENCHMARK(BM_TextLayout)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RaycastTop(benchmark::State& state) {
    Screen screen(100);
    Vector2 p{700, 400};
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTop(p));
}
BENCHMARK(BM_RaycastTop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb::ui

BENCHMARK_MAIN();
