// shop-*: the customize screen over a showroom shark, for eyeballing the shop at any window size
// (tidebite --headless --scene shop-preview --frames 60 --screenshot shop.png).

#include "app/dev_scene.h"
#include "engine/core/sequence.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/ui/canvas.h"
#include "engine/ui/resources.h"
#include "game/menu/menu_shop.h"
#include "game/scenes/menu_shop_screen.h"
#include "game/shark/shark_skin_animate.h"

namespace tb::app {
namespace {

using namespace tb::game;

// How far Browse drives the shop after it is built. Categories leaves the opening list alone,
// while Skins and Head each open a section and then click one item in it, so the screenshot shows
// an offer.
enum class Show { Categories, Skins, Head };

// The shark model standing in the showroom, nose to the left of the camera.
ShopShowroom Showroom() {
    // Without the model, the room goes back with its fields untouched, and Build still passes it
    // to BuildShopScreen.
    ShopShowroom room;
    ModelPtr model = RenderAssets::Model("assets/models/shark/Shark.glb");
    if (!model) return room;
    // The template is itself an object, so it is destroyed as soon as it has been cloned, leaving
    // one shark in the showroom.
    GameObject* proto = model->CreateTemplate();
    GameObject* shark = InstantiateObject(proto);
    Object::DestroyImmediate(proto);
    shark->transform()->SetPosition({0, 0.3f, 0});
    shark->transform()->SetRotation(Quaternion::Euler(0, 120, 0));
    if (Transform* body = shark->transform()->FindDeep("Body")) {
        room.skin = body->gameObject()->GetComponent<SkinnedMeshRenderer>();
        body->gameObject()->AddComponent<SharkSkinAnimate>();
    }
    room.root = shark->transform();
    GameObject* target = GameObject::Create("PanelHeight");
    target->transform()->SetPosition({0, 1.2f, 0});
    room.lockedTarget = target->transform();
    return room;
}

// The coroutine outlives Build, so it holds the shop through a Ref taken by value and turns it
// into a plain pointer only between waits.
Sequence Browse(Ref<MenuShop> shop, Show show) {
    co_await WaitForSecondsRealtime(0.1f);
    MenuShop* s = shop;
    if (!s || show == Show::Categories) co_return;
    s->OnSectionClick(show == Show::Skins ? MenuShop::kSkins : MenuShop::kHeads);
    co_await WaitForSecondsRealtime(0.1f);
    // Read again from the Ref, because the shop may have been destroyed during the wait and the
    // earlier pointer would then dangle.
    if ((s = shop)) {
        if (show == Show::Skins)
            s->OnClickSkinShopItems(6);
        else
            s->OnClickAccessoriesShopItems(0);
    }
}

void Build(Show show) {
    if (!ui::UiResources::GetFont("body")) ui::UiResources::LoadDefaults();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(40, -30, 0));
    sun->AddComponent<Light>()->intensity = 1.1f;

    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({1.2f, 1.6f, -8.5f});
    // Eye and target share x = 1.2, so the view runs straight along z and tips down 1.4 over 8.5
    // units, about 9 degrees. The shark at x = 0 therefore stands off centre.
    eye->transform()->LookAt({1.2f, 0.2f, 0});
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 45;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.55f, 0.78f, 1};

    GameObject* canvasGo = GameObject::Create("MenuCanvas");
    ui::RectOf(canvasGo);
    canvasGo->AddComponent<ui::Canvas>()->matchWidthOrHeight = 1;
    MenuShop* shop = BuildShopScreen(canvasGo->transform(), Showroom());
    StartGlobalSequence(Browse(shop, show));
}

TB_DEV_SCENE("shop-preview", "the shop's skins with an item on offer", [] { Build(Show::Skins); });
TB_DEV_SCENE("shop-categories", "the shop's category list", [] { Build(Show::Categories); });
TB_DEV_SCENE("shop-head", "the shop's head accessories", [] { Build(Show::Head); });

}  // namespace
}  // namespace tb::app
