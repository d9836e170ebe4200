#pragma once
// Short video clips stored as image sequences, and a component that plays one into a texture.
//
// A clip is a folder of PNG frames (played in file-name order) with a clip.json holding
// {"fps": 15}. LoadAsync decodes the frames on a worker thread; the player shows nothing until the
// clip is ready and then starts from its first frame. Playback runs on unscaled time, so a preview
// keeps moving while the game is paused.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace tb {

class VideoClip {
public:
    struct Frame {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    // Starts decoding the clip in 'folder'; returns at once.
    static std::shared_ptr<VideoClip> LoadAsync(const std::string& folder);
    // A clip from frames already in memory (tests, generated previews).
    static std::shared_ptr<VideoClip> FromFrames(std::vector<Frame> frames, float fps,
                                                 std::string name = "clip");
    // Reads a clip.json text; false with "<file>: <reason>" in 'error' when it holds no usable fps.
    static bool ParseDescription(std::string_view json, const std::string& file, float& fps,
                                 std::string& error);
    ~VideoClip();

    // True once decoding has finished, successfully or not (then error() says why and there are no frames).
    bool ready() const;
    const std::string& error() const;
    const std::string& name() const { return name_; }
    float fps() const;
    int frameCount() const;
    double length() const;  // seconds
    // Valid only when ready.
    const Frame& frame(int index) const;

    struct Loader;

private:
    VideoClip() = default;
    std::string name_;
    std::shared_ptr<Loader> loader_;  // shared with the decoding thread, so dropping a clip never waits
};

class VideoPlayer : public Component {
    TB_COMPONENT(VideoPlayer)
public:
    std::shared_ptr<VideoClip> clip;
    bool isLooping = true;
    float playbackSpeed = 1.0f;
    // Receives each shown frame; made on the first frame when none is given.
    TexturePtr targetTexture;

    void Play();
    void Stop();  // back to the start; the texture keeps its last frame
    void Pause();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    int frame() const { return frame_; }

    void Update() override;

private:
    void ShowFrame(int index);
    bool playing_ = false;
    double time_ = 0;
    int frame_ = -1;
};

}  // namespace tb
