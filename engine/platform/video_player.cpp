/*
 * Plays clips made of a folder of PNG frames and a clip.json holding the frame rate. LoadAsync
 * decodes all frames on a detached thread into a Loader, and the done flag publishes the result;
 * FromFrames fills one directly. VideoPlayer::Update waits for ready(), turns elapsed time into a
 * frame index and uploads that frame to the target texture when it changes. A failed clip is ready
 * with no frames, which Update logs before it stops playing.
 */
#include "engine/platform/video_player.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <thread>

#include "engine/core/asset_file.h"
#include "engine/core/data_root.h"
#include "engine/core/json_data.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace tb {

namespace fs = std::filesystem;

// Shared by the clip and its worker thread, so a clip released while loading leaves the worker a
// live object to write to.
struct VideoClip::Loader {
    std::atomic<bool> done{false};
    // Written by the worker before 'done' is set, read-only afterwards.
    std::vector<Frame> frames;
    float fps = 0;
    std::string error;

    void Decode(const std::string& folder) {
        const std::string path = folder + "/clip.json";
        std::string why;
        const std::optional<std::string> description = ReadAssetText(path, why);
        if (!description) {
            JsonData data(path);
            data.Fail("(file)", "cannot be read");
            error = data.error();
            return;
        }
        if (!ParseDescription(*description, path, fps, error)) return;
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(folder, ec))
            if (e.path().extension() == ".png") files.push_back(e.path());
        // Directory order is unspecified, so the names set the playing order. They compare as
        // text: "10.png" comes before "2.png", so numbers need leading zeros.
        std::sort(files.begin(), files.end());
        if (files.empty()) error = folder + ": no PNG frames";
        for (auto& file : files) {
            const std::optional<std::vector<uint8_t>> bytes = ReadAssetBytes(file.string(), why);
            Frame f;
            if (!bytes || !Texture::DecodePNG(*bytes, f.rgba, f.width, f.height, why)) {
                error = file.string() + ": " + why;
                // Drops the frames decoded so far: a count of 0 is how Update recognises a failed
                // clip.
                frames.clear();
                return;
            }
            frames.push_back(std::move(f));
        }
    }
};

bool VideoClip::ParseDescription(std::string_view json, const std::string& file, float& fps,
                                 std::string& error) {
    JsonData data(file);
    auto doc = data.Parse(json);
    if (doc && data.Positive(*doc, "", "fps", fps)) return true;
    error = data.error();
    return false;
}

std::shared_ptr<VideoClip> VideoClip::LoadAsync(const std::string& folder) {
    std::shared_ptr<VideoClip> clip(new VideoClip);
    clip->name_ = fs::path(folder).filename().string();
    auto loader = std::make_shared<Loader>();
    clip->loader_ = loader;
    std::thread([loader, folder = DataRoot::Resolve(folder)] {
        loader->Decode(folder);
        // The release store pairs with the acquire load in ready(): whoever sees true also sees
        // the finished frames, fps and error.
        loader->done.store(true, std::memory_order_release);
    }).detach();
    return clip;
}

std::shared_ptr<VideoClip> VideoClip::FromFrames(std::vector<Frame> frames, float fps, std::string name) {
    std::shared_ptr<VideoClip> clip(new VideoClip);
    clip->name_ = std::move(name);
    clip->loader_ = std::make_shared<Loader>();
    clip->loader_->frames = std::move(frames);
    // Keeps the divisor in length() above zero.
    clip->loader_->fps = fps > 0 ? fps : 1;
    clip->loader_->done = true;
    return clip;
}

VideoClip::~VideoClip() = default;

bool VideoClip::ready() const {
    return loader_->done.load(std::memory_order_acquire);
}
// Does not check ready() as fps() and frameCount() do, so call it only once ready() is true;
// before that the worker may still be writing the text.
const std::string& VideoClip::error() const {
    return loader_->error;
}
float VideoClip::fps() const {
    return ready() ? loader_->fps : 0;
}
int VideoClip::frameCount() const {
    return ready() ? static_cast<int>(loader_->frames.size()) : 0;
}
double VideoClip::length() const {
    return frameCount() > 0 ? frameCount() / double(loader_->fps) : 0;
}
const VideoClip::Frame& VideoClip::frame(int index) const {
    return loader_->frames.at(static_cast<size_t>(index));
}

// ---------------------------------------------------------------------------------------------

void VideoPlayer::Play() {
    playing_ = true;
}

// Resetting frame_ to -1 makes the next Play begin by showing frame 0. Pause leaves time and frame
// alone, so Play resumes from there.
void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
    frame_ = -1;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Update() {
    if (!playing_ || !clip || !clip->ready()) return;
    int count = clip->frameCount();
    if (count == 0) {
        Log::Errorf("Video clip '{}' cannot play: {}", clip->name(), clip->error());
        playing_ = false;
        return;
    }
    // No time is added until a first frame has been shown, so playback starts at frame 0 however
    // long the loading took.
    if (frame_ >= 0) time_ += Time::unscaledDeltaTime() * playbackSpeed;
    int index = static_cast<int>(time_ * clip->fps());
    if (index >= count) {
        if (isLooping) {
            // With 4 frames at 2 fps the length is 2 s, so time 2.3 wraps to 0.3 and shows frame
            // 0. The min keeps rounding near the end from giving an index equal to count.
            time_ = std::fmod(time_, clip->length());
            index = std::min(static_cast<int>(time_ * clip->fps()), count - 1);
        } else {
            index = count - 1;
            playing_ = false;
        }
    }
    if (index != frame_) ShowFrame(index);
}

void VideoPlayer::ShowFrame(int index) {
    frame_ = index;
    const auto& f = clip->frame(index);
    if (!targetTexture)
        targetTexture = Texture::FromPixels(f.width, f.height, f.rgba, false, "video " + clip->name());
    else
        targetTexture->SetPixels(f.width, f.height, f.rgba);
}

}  // namespace tb
