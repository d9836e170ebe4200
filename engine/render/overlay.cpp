#include "engine/render/overlay.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tb::render {
namespace {

struct Pass {
    int id;
    int order;
    OverlayFn draw;
    bool removed = false;
};

struct OverlayState {
    std::vector<Pass> passes;  // sorted by (order, id)
    int nextId = 1;
    bool running = false;
    std::vector<int> snapshot;  // reused each frame
};

OverlayState& State() {
    static OverlayState s;
    return s;
}

}  // namespace

OverlayHandle& OverlayHandle::operator=(OverlayHandle&& o) noexcept {
    if (this != &o) {
        Reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void OverlayHandle::Reset() {
    if (id_) RemoveOverlayPass(id_);
    id_ = 0;
}

OverlayHandle AddOverlayPass(int order, OverlayFn draw) {
    auto& s = State();
    int id = s.nextId++;
    Pass pass{id, order, std::move(draw)};
    // Ids grow, so inserting after every pass of the same order keeps insertion order among equals.
    auto at = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                               [](int o, const Pass& p) { return o < p.order; });
    s.passes.insert(at, std::move(pass));
    return OverlayHandle(id);
}

void RemoveOverlayPass(int id) {
    auto& s = State();
    auto it = std::find_if(s.passes.begin(), s.passes.end(), [id](const Pass& p) { return p.id == id; });
    if (it == s.passes.end()) return;
    if (s.running)
        it->removed = true;  // the list is being walked; drop it afterwards
    else
        s.passes.erase(it);
}

void RunOverlayPasses(int width, int height) {
    auto& s = State();
    if (s.running) return;
    s.running = true;
    // Passes added meanwhile are inserted into the vector, so walk a snapshot of the ids present now.
    s.snapshot.clear();
    for (auto& p : s.passes) s.snapshot.push_back(p.id);
    for (size_t i = 0; i < s.snapshot.size(); ++i) {
        int id = s.snapshot[i];
        auto it = std::find_if(s.passes.begin(), s.passes.end(), [id](const Pass& p) { return p.id == id; });
        if (it == s.passes.end() || it->removed || !it->draw) continue;
        OverlayFn draw = it->draw;  // the pass may remove itself while running
        draw(width, height);
    }
    std::erase_if(s.passes, [](const Pass& p) { return p.removed; });
    s.running = false;
}

int overlayPassCount() {
    auto& s = State();
    return static_cast<int>(
        std::count_if(s.passes.begin(), s.passes.end(), [](const Pass& p) { return !p.removed; }));
}

}  // namespace tb::render
