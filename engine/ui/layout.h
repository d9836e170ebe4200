#pragma once
// Layout groups place their active children in a row, a column or a grid; a ContentSizeFitter sizes
// its object to what its group (or its Text) needs, so a scroll view's content grows with its items.
//
// Layout runs once per frame after the per-frame calls (the interface service calls
// LayoutRebuilder::RebuildAll), and on demand from builders and tests. Sizes settle bottom-up (deepest
// fitters first), then every group places its children top-down.

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tb::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Overrides the size a layout group gives a child (a negative value: use the child's own size).
class LayoutElement final : public Component {
    TB_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = 0, flexibleHeight = 0;  // share of the leftover space in a row or column
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    virtual void Arrange() = 0;
    // The size this group needs for its children.
    virtual Vector2 PreferredSize() = 0;

protected:
    // Active children that take part in layout, into a buffer kept between frames (cleared on every
    // call, so a copied group never uses its original's entries).
    const std::vector<RectTransform*>& LayoutChildren() const;
    // Puts a child's top-left corner at (x, y) from this rectangle's top-left (y downwards), sized w x h.
    void PlaceChild(RectTransform* child, float x, float y, float w, float h) const;
    // Where a block of 'size' starts inside the padded area, on one axis, for the alignment.
    float AlignOffset(int axis, float size) const;

private:
    mutable std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;   // the group sets the children's widths
    bool childControlHeight = true;  // and heights
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void Arrange() override;
    Vector2 PreferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
    std::vector<Vector2> sizes_;
    std::vector<float> flex_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    TB_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    TB_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Fills cells row by row from the upper left.
class GridLayoutGroup final : public LayoutGroup {
    TB_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    Vector2 PreferredSize() override;

private:
    // Columns and rows for 'count' children in the current width.
    void GridShape(int count, int& columns, int& rows) const;
};

class ContentSizeFitter final : public Component {
    TB_COMPONENT(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void Fit();
};

// The preferred size of an element: its LayoutElement, its layout group, its Text, else its own size.
Vector2 PreferredSizeOf(RectTransform* rt);

class LayoutRebuilder {
public:
    // Fits and arranges every active layout in the loaded scenes.
    static void RebuildAll();
    // The same for one subtree.
    static void Rebuild(GameObject* root);
};

}  // namespace tb::ui
