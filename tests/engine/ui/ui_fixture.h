#pragma once
// A fresh engine with the interface service, a 1280 x 720 screen, and helpers that build widgets the
// way scene builders do.

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/resources.h"
#include "engine/ui/ui_service.h"
#include "tests/support/fixtures.h"

namespace tb::ui::test {

class UiFixture : public tb::test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
        service = static_cast<UiService*>(Engine::AddService(std::make_unique<UiService>()));
    }
    void TearDown() override {
        CoreFixture::TearDown();
        UiResources::Clear();
    }

    PointerQueue& pointer() { return service->events().pointers(); }
    EventSystem& events() { return service->events(); }

    // A canvas at the reference resolution (scale 1 on the 1280 x 720 test screen).
    Canvas* MakeCanvas(int sortingOrder = 0, const char* name = "Canvas") {
        GameObject* go = GameObject::Create(name);
        RectOf(go);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // An element of 'size' centred at 'position' from its parent's centre.
    RectTransform* MakeRect(Component* parent, const char* name, Vector2 position = {},
                            Vector2 size = {100, 100}) {
        GameObject* go = GameObject::Create(name, parent->transform());
        RectTransform* rt = RectOf(go);
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    Image* MakeImage(Component* parent, const char* name, Vector2 position = {}, Vector2 size = {100, 100}) {
        return MakeRect(parent, name, position, size)->gameObject()->AddComponent<Image>();
    }
    // Screen point of a canvas position measured from the screen centre (scale 1).
    static Vector2 Screen(Vector2 fromCentre) { return Vector2{640, 360} + fromCentre; }

    UiService* service = nullptr;
};

}  // namespace tb::ui::test
