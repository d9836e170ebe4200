#pragma once
// The sun, ambient light, fog, the sky, quality settings and the screen.

#include <memory>

#include "engine/core/object.h"

namespace tb {

enum class LightShadows { None, Hard, Soft };

// A directional light: the sun. The first enabled one (or RenderSettings::sun) lights the scene.
class Light final : public Component {
    TB_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;
    float shadowBias = 0.02f;  // world units towards the sun, against shadow acne
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    // The enabled sun (RenderSettings::sun when set and enabled), or none.
    static Light* sun();
};

struct RenderSettings {
    // Hemisphere ambient: normals pointing up get sky, down get ground.
    static inline Color ambientSkyColor{0.62f, 0.74f, 0.86f, 1};
    static inline Color ambientGroundColor{0.42f, 0.36f, 0.30f, 1};
    static inline float ambientIntensity = 1.0f;
    // Sky drawn by cameras that clear to the sky.
    static inline Color skyTopColor{0.22f, 0.52f, 0.90f, 1};
    static inline Color skyHorizonColor{0.72f, 0.88f, 0.98f, 1};
    static inline Color skyGroundColor{0.62f, 0.72f, 0.78f, 1};
    // Distance fog from fogStart to fogEnd, and height fog thickening from heightFogEnd down to
    // heightFogStart. Lit shaders read them as the globals "_fogColor" and "_fogDistance"
    // (start, end, height start, height end); SetFog publishes them, and a component may publish its
    // own values straight to those globals instead.
    static inline bool fog = true;
    static inline Color fogColor{0.72f, 0.86f, 0.96f, 1};
    static inline float fogStart = 40.0f;
    static inline float fogEnd = 260.0f;
    static inline float heightFogStart = -20.0f;
    static inline float heightFogEnd = -20.0f;  // equal to start: no height fog
    static void PublishFog();
    static inline Ref<Light> sun;
    static void Reset();  // back to the defaults (scene loads, tests)
};

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };  // 512, 1024, 2048, 4096

struct QualitySettings {
    // Read by the game's detail switches (birds, scenery groups); the renderer has no LOD groups.
    static inline float lodBias = 1.0f;
    static inline ShadowQuality shadows = ShadowQuality::All;
    static inline ShadowResolution shadowResolution = ShadowResolution::Medium;
    static inline float shadowDistance = 60.0f;
    // Kept for the options screen: the renderer lights with the sun alone and draws without
    // multisampling (anti-aliasing is the AntiAliasingEffect), and the window's vsync is set at open.
    static inline int pixelLightCount = 1;
    static inline int antiAliasing = 0;
    static inline int vSyncCount = 1;
    // Bone weights per vertex used by skinned meshes: 1, 2 or 4.
    static int skinWeights();
    static void SetSkinWeights(int weights);
    // Mip levels skipped on every texture (0 full resolution, 1 half...).
    static int masterTextureLimit();
    static void SetMasterTextureLimit(int levels);
    static int shadowMapSize();

private:
    static inline int skinWeights_ = 4;
    static inline int textureLimit_ = 0;
};

struct Screen {
    static int width();  // the window's drawable size in pixels
    static int height();
    // Full screen keeps the display's size and sets the render scale to width / display width;
    // windowed resizes the window.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    static void SetFullScreen(bool on);
    // Cameras that draw to the screen render at this fraction of its size and are scaled up (0.25..1).
    static float renderScale();
    static void SetRenderScale(float scale);
    // Frames per second the windowed loop aims for; 0 or less runs as fast as it can (or at vsync).
    static inline int targetFrameRate = 60;

private:
    static inline float renderScale_ = 1.0f;
};

}  // namespace tb
