#include <vector>

#include "engine/audio/audio_backend.h"

namespace tb {
namespace {

class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(int voices) : voices_(voices) {}
    const char* name() const override { return "null"; }
    int voiceCount() const override { return static_cast<int>(voices_.size()); }
    void Start(int v, const std::shared_ptr<AudioClip>& clip, double position,
               const VoiceParams& p) override {
        // Replaces the whole record, so a pause left over from the voice's previous clip does not
        // carry into the new one.
        voices_[v] = {true, false, clip, position, p};
    }
    void Update(int v, const VoiceParams& p) override { voices_[v].params = p; }
    void SetPaused(int v, bool paused) override { voices_[v].paused = paused; }
    void Stop(int v) override { voices_[v] = {}; }
    // Nothing plays, so a voice stays where it was started.
    VoiceReport Report(int v) const override {
        return {voices_[v].playing, voices_[v].paused, voices_[v].startPosition};
    }
    const NullVoiceState* Voice(int v) const { return v >= 0 && v < voiceCount() ? &voices_[v] : nullptr; }

private:
    std::vector<NullVoiceState> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend(int voices) {
    return std::make_unique<NullBackend>(voices);
}

const NullVoiceState* NullBackendVoice(const AudioBackend& backend, int voice) {
    // The cast gives null for another kind of backend, and Voice gives null for an index out of
    // range.
    auto* null = dynamic_cast<const NullBackend*>(&backend);
    return null ? null->Voice(voice) : nullptr;
}

}  // namespace tb
