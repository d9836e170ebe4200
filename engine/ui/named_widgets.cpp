/*
 * Lists the widgets a pointer could press right now and finds one by a full or partial path.
 * Candidates takes a fresh snapshot of the interactable selectables, with a raycast at each
 * visible centre; the two public queries filter it through Pressable. FindPressableWidget also
 * keeps the matches that fail, so it can explain why none can be pressed.
 */
#include "engine/ui/named_widgets.h"

#include <fmt/format.h>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace tb::ui {
namespace {

std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// The views point into the argument, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Using <= keeps a trailing empty segment: "a/" gives "a" and "", and an empty path gives one
    // empty segment.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A press often lands on a child of the widget, such as its label, so the walk climbs from the hit
// object; a null hit is within nothing.
bool IsWithin(const GameObject* hit, const GameObject* widget) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == widget) return true;
    return false;
}

struct Candidate {
    PressableWidget widget;
    const GameObject* object;
    bool onScreen;
    const GameObject* top;  // what a press at the centre lands on
};

std::vector<Candidate> Candidates() {
    std::vector<Candidate> out;
    const Vector2 size = Canvas::screenSize();
    const Rect screen{0, 0, size.x, size.y};
    for (Selectable* s : Selectable::allSelectables()) {
        if (!s->IsInteractable()) continue;
        const GameObject* go = s->gameObject();
        const RectTransform* rect = go->GetComponent<RectTransform>();
        if (!rect) continue;
        const Rect r = rect->screenRect();
        const bool onScreen = screen.Contains(r.center());
        // No raycast is made off screen, so top is null there as well as when nothing is hit;
        // onScreen tells the two apart.
        out.push_back(
            {{PathOf(go), r}, go, onScreen, onScreen ? EventSystem::RaycastTop(r.center()) : nullptr});
    }
    return out;
}

bool Pressable(const Candidate& c) {
    return c.onScreen && IsWithin(c.top, c.object);
}

std::string Names(const std::vector<Candidate>& candidates) {
    std::string names;
    for (const Candidate& c : candidates) {
        if (!Pressable(c)) continue;
        names += names.empty() ? "" : ", ";
        names += "\"" + c.widget.path + "\"";
    }
    return names.empty() ? "none" : names;
}

}  // namespace

// The last segments must be equal, while earlier ones may skip ancestors: "Menu/Play" matches
// "Canvas/Menu/Panel/Play", but "Panel/Menu/Play" does not.
bool WidgetNameMatches(std::string_view name, std::string_view path) {
    const auto want = Segments(name), have = Segments(path);
    if (want.empty() || have.empty() || want.back() != have.back()) return false;
    size_t next = 0;  // the earlier segments, in order, among the ancestors
    for (size_t i = 0; i + 1 < have.size() && next + 1 < want.size(); ++i)
        if (have[i] == want[next]) ++next;
    return next + 1 == want.size();
}

std::vector<PressableWidget> PressableWidgets() {
    std::vector<PressableWidget> out;
    for (Candidate& c : Candidates())
        if (Pressable(c)) out.push_back(std::move(c.widget));
    return out;
}

std::optional<Vector2> FindPressableWidget(std::string_view name, std::string& error) {
    const auto candidates = Candidates();
    // These point into candidates, which stays unchanged until the function returns.
    std::vector<const Candidate*> pressable, hidden;
    for (const Candidate& c : candidates)
        if (WidgetNameMatches(name, c.widget.path)) (Pressable(c) ? pressable : hidden).push_back(&c);
    if (pressable.size() == 1) return pressable.front()->widget.screenRect.center();
    // An exact full path settles a tie, so "Canvas/Play" can still be chosen when
    // "Canvas/Menu/Play" matches too.
    for (const Candidate* c : pressable)
        if (c->widget.path == name) return c->widget.screenRect.center();
    if (pressable.size() > 1) {
        error = fmt::format("matches {} widgets: \"{}\", \"{}\"{}; name more of the path", pressable.size(),
                            pressable[0]->widget.path, pressable[1]->widget.path,
                            pressable.size() > 2 ? ", ..." : "");
    } else if (!hidden.empty()) {
        // Explains the first hidden match alone, testing onScreen before top because top is also
        // null off screen.
        const Candidate& c = *hidden.front();
        error = !c.onScreen ? fmt::format("\"{}\" is off the screen", c.widget.path)
                : c.top     ? fmt::format("\"{}\" is covered by \"{}\"", c.widget.path, PathOf(c.top))
                            : fmt::format("\"{}\" takes no pointer at its centre", c.widget.path);
    } else {
        error = fmt::format("no widget on screen matches it; on screen: {}", Names(candidates));
    }
    return std::nullopt;
}

}  // namespace tb::ui
