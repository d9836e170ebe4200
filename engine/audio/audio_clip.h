#pragma once
// Decoded sound: 16-bit PCM samples, interleaved by channel, kept in memory.
//
// Clips are decoded once when loaded (OGG Vorbis or WAV) and shared by every source that plays them.
// Loading reads and decodes a file, so do it ahead of play: at scene preload (which runs on a worker
// thread) or through ClipLibrary::Preload. Everything here is safe to call from any thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class AudioClip {
public:
    // Decodes an .ogg or .wav file; nullptr with 'error' saying which file and why.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
    // Decodes a file already in memory; the format is recognised by its header, not its name.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string& error);
    // A clip from samples in -1..1 (tones for tests and generated effects), interleaved by channel.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::span<const float> samples);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    int samples() const { return frames_; }  // per channel
    float length() const { return sampleRate_ > 0 ? float(frames_) / float(sampleRate_) : 0.0f; }
    const std::vector<int16_t>& pcm() const { return pcm_; }
    // Sample 'frame' of 'channel' as -1..1; zero outside the clip.
    float SampleAt(int frame, int channel) const;
    // Unique for the life of the process; lets backends cache their copy of the clip.
    uint64_t id() const { return id_; }

    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm);

private:
    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int frames_ = 0;
    std::vector<int16_t> pcm_;
    uint64_t id_ = 0;
};

}  // namespace tb
