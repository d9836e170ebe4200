#pragma once
// Renderer-internal: drawing one camera, and the state shared across a frame.

namespace tb {
class Camera;
class RenderTexture;
}  // namespace tb

namespace tb::render {

void RenderCamera(Camera& camera);
Camera* CurrentCamera();
void SetCurrentCamera(Camera* camera);
// The target a null Blit destination means: the rendering camera's final target, else the screen.
RenderTexture* FinalTarget(bool& isScreen);
// Drops GPU objects the pipeline made (before the context goes away).
void ReleasePipeline();

}  // namespace tb::render
