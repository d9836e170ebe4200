#pragma once
// The end of a rendered frame: overlay passes, then capture hooks (screenshots read the finished
// image here), then presenting. Also PNG writing for captures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tb::render {

// Draws the overlays over the finished cameras, runs the capture hooks and presents.
void FinishFrame(bool present = true);

// Called every frame after the overlays, before presenting; the default framebuffer is bound.
// Returns an id for RemoveCaptureHook.
int AddCaptureHook(std::function<void(int width, int height)> hook);
void RemoveCaptureHook(int id);

// Reads the finished frame (RGBA rows, top row first).
std::vector<uint8_t> ReadFrame(int& width, int& height);

// Writes tightly packed RGBA rows (top row first) as a PNG. False with 'error' set on failure.
bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace tb::render
