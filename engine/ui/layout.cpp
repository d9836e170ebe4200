/*
 * Measures interface elements and writes their sizes and positions. PreferredSizeOf and the
 * groups' PreferredSize call each other down through nested groups; ContentSizeFitter turns the
 * result into a size delta, and each group's Arrange places its children through AlignOffset and
 * PlaceChild. RunLayouts fixes the order, with every fit before any placement, because Arrange
 * reads the rectangle that fitting may have changed.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_walk.h"

namespace tb::ui {

// The returned reference is to this group's own buffer, refilled by the next call on the same
// group. Measuring a child while looping over it is fine, because a nested group fills its own
// buffer.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*>& out = children_;
    out.clear();
    for (Transform* t : transform()->children()) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) continue;
        auto* le = go->GetComponent<LayoutElement>();
        // A disabled LayoutElement counts as absent, so its ignoreLayout has no effect.
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(RectOf(go));
    }
    return out;
}

void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, float w, float h) const {
    // Anchored to the top-left corner so the placement does not depend on the group's own size.
    child->anchorMin = child->anchorMax = {0, 1};
    child->sizeDelta = {w, h};
    // The position is that of the pivot, with y upwards, hence the negated y. For x 10, y 20, size
    // 100 x 40 and a central pivot it is (60, -40).
    child->anchoredPosition = {x + w * child->pivot.x, -y - h * (1 - child->pivot.y)};
}

float LayoutGroup::AlignOffset(int axis, float size) const {
    Rect r = RectOf(gameObject())->rect();
    float space =
        axis == 0 ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom;
    // Reads the enum value as a cell of a 3 x 3 grid, row by row: 5 gives column 2, row 1. This
    // relies on the order of TextAnchor's values.
    int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    float t = (axis == 0 ? col : row) * 0.5f;  // 0 start, 0.5 centre, 1 end (downwards for rows)
    // With 180 free units, a left padding of 10 and a block of 100, centring gives 10 + 80 * 0.5 =
    // 50. A block larger than the space makes the difference negative, so it spills over the start
    // unless it is start-aligned.
    return (axis == 0 ? padding.left : padding.top) + (space - size) * t;
}

// An enabled group takes precedence over a Text on the same object. A LayoutElement then overrides
// each axis separately, so setting just a width keeps the measured height.
Vector2 PreferredSizeOf(RectTransform* rt) {
    GameObject* go = rt->gameObject();
    Vector2 size = rt->rect().size();
    if (auto* group = go->GetComponent<LayoutGroup>(); group && group->enabled())
        size = group->PreferredSize();
    else if (auto* text = go->GetComponent<Text>(); text && text->enabled())
        size = {text->preferredWidth(), text->preferredHeight()};
    if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

// Adds up sizes along the main axis and takes the largest across it. A column of 100 x 30 and 80 x
// 50 with spacing 5 and padding 10 on each side needs 120 x 105.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const auto& children = LayoutChildren();
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vector2 total;
    for (RectTransform* c : children) {
        Vector2 s = PreferredSizeOf(c);
        total[main] += s[main];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (!children.empty()) total[main] += spacing * (children.size() - 1);
    total.x += padding.left + padding.right;
    total.y += padding.top + padding.bottom;
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    const auto& children = LayoutChildren();
    // Also protects the unsigned size() - 1 below.
    if (children.empty()) return;
    Rect r = RectOf(gameObject())->rect();
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vector2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    auto& sizes = sizes_;
    auto& flex = flex_;
    sizes.clear();
    flex.clear();
    float used = spacing * (children.size() - 1), flexTotal = 0;
    for (RectTransform* c : children) {
        Vector2 s = controlMain || controlCross ? PreferredSizeOf(c) : c->rect().size();
        // An axis the group does not control keeps the child's current size, even when the other
        // axis is measured.
        if (!controlMain) s[main] = c->rect().size()[main];
        if (!controlCross) s[cross] = c->rect().size()[cross];
        auto* le = c->gameObject()->GetComponent<LayoutElement>();
        float f = le && le->enabled() ? (vertical_ ? le->flexibleHeight : le->flexibleWidth) : 0;
        // Forced expansion gives a weight of at least 1, so children without a flexible size share
        // the spare space too.
        if (expandMain && controlMain) f = std::max(f, 1.0f);
        if (expandCross && controlCross) s[cross] = inner[cross];
        sizes.push_back(s);
        // Uncontrolled children get weight 0, which keeps them out of both the total and the
        // sharing.
        flex.push_back(controlMain ? f : 0);
        used += s[main];
        flexTotal += flex.back();
    }
    // With 300 inside and children of 100 and 50 spaced by 10, 140 is spare; weights 1 and 3 add
    // 35 and 105. Negative spare shrinks nobody: the row or column overflows.
    float spare = inner[main] - used;
    if (spare > 0 && flexTotal > 0)
        for (size_t i = 0; i < sizes.size(); ++i) sizes[i][main] += spare * flex[i] / flexTotal;
    // Once the spare space is shared out, the block fills the padded area and main-axis alignment
    // has no effect.
    float block = used + (spare > 0 && flexTotal > 0 ? spare : 0);

    float pos = AlignOffset(main, block);
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = sizes[i];
        // Across the main axis each child is aligned by itself, not as part of the block.
        float crossPos = AlignOffset(cross, s[cross]);
        if (vertical_)
            PlaceChild(children[i], crossPos, pos, s.x, s.y);
        else
            PlaceChild(children[i], pos, crossPos, s.x, s.y);
        pos += s[main] + spacing;
    }
}

void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    if (count == 0) return void(columns = rows = 0);
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        // Division rounded up: 7 children in 3 columns need 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (count + rows - 1) / rows;
    } else {
        float width = RectOf(gameObject())->rect().width - padding.left - padding.right;
        // n cells have n - 1 gaps, so one extra gap is added before dividing: 320 wide with cells
        // of 100 and spacing 10 gives 330 / 110 = 3. The small term stops rounding error from
        // losing a column that fits exactly.
        columns =
            std::max(1, static_cast<int>(std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
        // Unfilled columns would widen the block and throw off its alignment.
        columns = std::min(columns, count);
        rows = (count + columns - 1) / columns;
    }
}

Vector2 GridLayoutGroup::PreferredSize() {
    int columns = 0, rows = 0;
    GridShape(static_cast<int>(LayoutChildren().size()), columns, rows);
    return {padding.left + padding.right + columns * cellSize.x + std::max(0, columns - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange() {
    const auto& children = LayoutChildren();
    int columns = 0, rows = 0;
    GridShape(static_cast<int>(children.size()), columns, rows);
    // No children means zero columns, which would divide by zero below.
    if (columns == 0) return;
    float blockW = columns * cellSize.x + (columns - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    float x0 = AlignOffset(0, blockW), y0 = AlignOffset(1, blockH);
    for (size_t i = 0; i < children.size(); ++i) {
        // Index 4 in 3 columns lands in column 1, row 1.
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        PlaceChild(children[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y),
                   cellSize.x, cellSize.y);
    }
}

void ContentSizeFitter::Fit() {
    RectTransform* rt = RectOf(gameObject());
    // Measured once, before either axis is written, so both use the same measurement.
    Vector2 preferred = PreferredSizeOf(rt);
    // Keep the anchors; size delta is what remains after the anchors' share of the parent.
    RectTransform* parent = rt->parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
    // Stretched across a parent 300 wide, a preferred width of 200 gives a delta of -100; with
    // coinciding anchors the delta is the width itself.
    if (horizontalFit == FitMode::PreferredSize)
        rt->sizeDelta.x = preferred.x - parentSize.x * (rt->anchorMax.x - rt->anchorMin.x);
    if (verticalFit == FitMode::PreferredSize)
        rt->sizeDelta.y = preferred.y - parentSize.y * (rt->anchorMax.y - rt->anchorMin.y);
}

namespace {

void Collect(GameObject* go, int depth, std::vector<std::pair<int, Component*>>& out) {
    // An inactive object hides its whole subtree from layout.
    if (!go->activeSelf()) return;
    for (auto& c : go->components())
        if (c->enabled() &&
            (dynamic_cast<LayoutGroup*>(c.get()) || dynamic_cast<ContentSizeFitter*>(c.get())))
            out.push_back({depth, c.get()});
    for (Transform* t : go->transform()->children()) Collect(t->gameObject(), depth + 1, out);
}

void RunLayouts(std::vector<std::pair<int, Component*>>& items) {
    // Sizes from the deepest fitter up, so a parent measures children that already have their size...
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [depth, c] : items)
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c)) f->Fit();
    // ...then placement from the top down, so each group works inside its final rectangle.
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [depth, c] : items)
        if (auto* g = dynamic_cast<LayoutGroup*>(c)) g->Arrange();
}

}  // namespace

// Nothing above root is measured or placed, so a parent group does not react to a size changed
// here.
void LayoutRebuilder::Rebuild(GameObject* root) {
    std::vector<std::pair<int, Component*>> items;
    Collect(root, 0, items);
    RunLayouts(items);
}

void LayoutRebuilder::RebuildAll() {
    // Static to keep its capacity between frames; the calls therefore must not overlap.
    static std::vector<std::pair<int, Component*>> items;
    items.clear();
    // Nested canvases are reached from their root, so starting at them as well would collect their
    // layouts twice.
    for (Canvas* c : detail::RegisteredCanvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) Collect(c->gameObject(), 0, items);
    RunLayouts(items);
}

}  // namespace tb::ui
