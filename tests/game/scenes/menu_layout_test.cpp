// The main menu's screens at a desktop window, a 4:3 window and a phone: every control the player
// can use on a screen lies wholly inside the window, and no two of them overlap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/menu/credits.h"
#include "game/menu/menu_control.h"
#include "game/scenes/menu_scene.h"
#include "tests/game/game_fixture.h"

namespace tb::game {
namespace {

struct Placed {
    std::string name;
    Rect rect;
    Transform* t;
};

bool Under(Transform* t, Transform* ancestor) {
    return ancestor && (t == ancestor || t->IsChildOf(ancestor));
}

// What the player can press now; inside an open overlay only the overlay's own controls, since it
// covers the screen beneath. Items of a scrolling list are clipped by the list.
std::vector<Placed> Controls(Transform* overlay) {
    std::vector<Placed> out;
    for (ui::Selectable* s : ui::Selectable::allSelectables()) {
        if (!s->IsInteractable() || ui::CanvasGroup::Effective(s->gameObject()).alpha < 0.5f) continue;
        Transform* t = s->transform();
        if (overlay && !Under(t, overlay)) continue;
        bool listed = false;
        for (Transform* p = t->parent(); p && !listed; p = p->parent())
            listed = p->GetComponent<ui::ScrollRect>() != nullptr;
        if (listed) continue;
        out.push_back({t->gameObject()->name(), ui::RectOf(t->gameObject())->screenRect(), t});
    }
    return out;
}

class MenuLayoutTest : public test::GameFixture, public testing::WithParamInterface<Vector2> {
protected:
    void TearDown() override {
        ui::Canvas::SetScreenSize({1280, 720});
        GameFixture::TearDown();
    }
    void ExpectLaidOut(const std::string& what, Transform* overlay) {
        SCOPED_TRACE(what);
        const Vector2 screen = GetParam();
        ui::LayoutRebuilder::RebuildAll();  // as the interface service does before drawing
        std::vector<Placed> controls = Controls(overlay);
        // A panel slid wholly out of the window is put away, not cut off.
        std::erase_if(controls, [screen](const Placed& p) {
            return p.rect.xMax() <= 0 || p.rect.yMax() <= 0 || p.rect.xMin() >= screen.x ||
                   p.rect.yMin() >= screen.y;
        });
        EXPECT_FALSE(controls.empty());
        if (!overlay)
            if (Credits* wallet = Credits::Display();
                wallet && wallet->gameObject()->activeInHierarchy() &&
                ui::CanvasGroup::Effective(wallet->gameObject()).alpha > 0.5f)
                controls.push_back({"Wallet", wallet->_creditsParent->screenRect(), wallet->transform()});
        const float slack = 0.5f;
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& r = controls[i].rect;
            EXPECT_TRUE(r.xMin() >= -slack && r.yMin() >= -slack && r.xMax() <= screen.x + slack &&
                        r.yMax() <= screen.y + slack)
                << controls[i].name << " leaves the window: " << r.x << "," << r.y << " " << r.width << "x"
                << r.height;
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (Under(controls[i].t, controls[j].t) || Under(controls[j].t, controls[i].t)) continue;
                const Rect& o = controls[j].rect;
                const bool overlap = r.xMin() < o.xMax() - slack && o.xMin() < r.xMax() - slack &&
                                     r.yMin() < o.yMax() - slack && o.yMin() < r.yMax() - slack;
                EXPECT_FALSE(overlap) << controls[i].name << " overlaps " << controls[j].name;
            }
        }
    }
};

TEST_P(MenuLayoutTest, EveryScreenFitsTheWindowWithoutOverlaps) {
    ui::Canvas::SetScreenSize(GetParam());
    SceneManager::Register({1, "menu", [] { BuildMenuScene(); }});
    ASSERT_TRUE(SceneManager::LoadSceneNow("1"));
    Step(2);
    auto* menu = FindObjectOfType<MenuControl>();
    ASSERT_NE(menu, nullptr);
    for (int screen : {0, 1, 2, 3, 5, 6}) {
        menu->MenuFunction(screen);
        Simulate(1);
        ExpectLaidOut("screen " + std::to_string(screen), nullptr);
    }
    menu->OnClickLevel(0);
    Simulate(1);
    ExpectLaidOut("gadget panel", menu->_needGadget->transform());
    menu->MenuFunction(0);
    menu->BackButton();
    Simulate(1);
    ExpectLaidOut("quit question", menu->_quitDialog->transform());
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayoutTest,
                         testing::Values(Vector2{1280, 720}, Vector2{1024, 768}, Vector2{2400, 1080},
                                         Vector2{1600, 720}, Vector2{2340, 1080}));

}  // namespace
}  // namespace tb::game
