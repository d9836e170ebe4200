/*
 * Keeps the list of enabled lights and the global scene, quality and screen settings. Lights enter
 * and leave the list as they are enabled and disabled, and the sun is picked from it on request.
 * Fog reaches the shaders only when published, so changed fog fields need another PublishFog.
 * Screen calls pass on to the display, except for the render scale, which is kept here.
 */
#include "engine/render/lighting.h"

#include <algorithm>
#include <vector>

#include "engine/render/display.h"
#include "engine/render/shader.h"

namespace tb {
namespace {

std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light::~Light() {
    // The list holds raw pointers, so a light must leave it before its memory goes. Erasing one
    // that has already left does nothing.
    Light::OnDisable();
}

void Light::OnEnable() {
    // The check keeps a light from being listed twice. The order of enabling matters, as the
    // earliest active light in the list is the fallback sun.
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void Light::OnDisable() {
    std::erase(Lights(), this);
}

Light* Light::sun() {
    if (Light* s = RenderSettings::sun.get(); s && s->isActiveAndEnabled()) return s;
    for (Light* l : Lights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderSettings::PublishFog() {
    Shader::SetGlobalVector("_fogDistance", {fogStart, fogEnd, heightFogStart, heightFogEnd});
    // The alpha slot carries the fog switch, 1 or 0, so the alpha of fogColor itself is not used.
    Shader::SetGlobalColor("_fogColor", {fogColor.r, fogColor.g, fogColor.b, fog ? 1.0f : 0.0f});
}

void RenderSettings::Reset() {
    ambientSkyColor = {0.62f, 0.74f, 0.86f, 1};
    ambientGroundColor = {0.42f, 0.36f, 0.30f, 1};
    ambientIntensity = 1.0f;
    skyTopColor = {0.22f, 0.52f, 0.90f, 1};
    skyHorizonColor = {0.72f, 0.88f, 0.98f, 1};
    skyGroundColor = {0.62f, 0.72f, 0.78f, 1};
    fog = true;
    fogColor = {0.72f, 0.86f, 0.96f, 1};
    fogStart = 40.0f, fogEnd = 260.0f;
    heightFogStart = heightFogEnd = -20.0f;
    sun = nullptr;
    PublishFog();
}

int QualitySettings::skinWeights() {
    return skinWeights_;
}

void QualitySettings::SetSkinWeights(int weights) {
    // Rounds up to a supported count: 3 becomes 4, and anything below 1 becomes 1.
    skinWeights_ = weights <= 1 ? 1 : (weights <= 2 ? 2 : 4);
}

int QualitySettings::masterTextureLimit() {
    return textureLimit_;
}

void QualitySettings::SetMasterTextureLimit(int levels) {
    textureLimit_ = std::clamp(levels, 0, 8);
}

int QualitySettings::shadowMapSize() {
    switch (shadowResolution) {
        case ShadowResolution::Low:
            return 512;
        case ShadowResolution::Medium:
            return 1024;
        case ShadowResolution::High:
            return 2048;
        case ShadowResolution::VeryHigh:
            return 4096;
    }
    return 1024;
}

int Screen::width() {
    return Display::width();
}
int Screen::height() {
    return Display::height();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    Display::SetFullScreen(fullScreen);
    if (fullScreen) {
        // A full-screen window keeps the display's own size: a lower resolution draws the cameras
        // smaller and scales their picture up, as a phone would.
        const int native = Display::width();
        // The width is read after the switch to full screen, so it is the new one. A request for
        // 1280 on a 2560 display gives 0.5; 320 would give 0.125, which SetRenderScale raises to
        // 0.25.
        SetRenderScale(native > 0 ? static_cast<float>(width) / static_cast<float>(native) : 1.0f);
        (void)height;
        return;
    }
    Display::SetSize(width, height);
    SetRenderScale(1.0f);
}

bool Screen::fullScreen() {
    return Display::fullScreen();
}
void Screen::SetFullScreen(bool on) {
    Display::SetFullScreen(on);
}
float Screen::renderScale() {
    return renderScale_;
}
void Screen::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.25f, 1.0f);
}

}  // namespace tb
