/*
 * Turns Ogg Vorbis bytes, WAV bytes or float samples into AudioClip objects holding interleaved
 * 16-bit PCM. Load reads a file and hands its bytes to Decode, which looks at the leading tags and
 * picks DecodeVorbis or DecodeWav. A failure comes back as nullptr with the reason in the caller's
 * error string, which a success leaves untouched. The only state these functions share is the
 * counter that numbers the clips, atomic because decodes can run on several threads.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/asset_file.h"

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace tb {
namespace {

std::atomic<uint64_t> nextClipId{1};

bool StartsWith(std::span<const uint8_t> bytes, const char* tag, size_t at = 0) {
    size_t n = std::strlen(tag);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

uint32_t ReadU32(const uint8_t* p) {
    // The top byte is widened to unsigned first: shifted as an int, a value of 128 or more would
    // land in the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

int16_t ToPcm16(float v) {
    // Full scale maps to 32767 on both sides, so -1 gives -32767; the clamp keeps louder samples
    // from wrapping round.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

std::shared_ptr<AudioClip> DecodeVorbis(std::span<const uint8_t> bytes, std::string name,
                                        std::string& error) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out || channels <= 0 || rate <= 0) {
        std::free(out);
        error = fmt::format("{}: not a readable Ogg Vorbis stream", name);
        return nullptr;
    }
    // The decoder counts frames per channel, so 1000 stereo frames are 2000 shorts. They are
    // copied because its buffer comes from malloc and has to go back through free.
    std::vector<int16_t> pcm(out, out + size_t(frames) * channels);
    std::free(out);
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(pcm));
}

// RIFF/WAVE with PCM 8, 16, 24 or 32 bits, or 32-bit float. Chunks are walked, so extra chunks (LIST,
// fact...) are skipped; a chunk that runs past the end of the file is an error, not a read overrun.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    auto fail = [&](std::string_view reason) {
        error = fmt::format("{}: {}", name, reason);
        return nullptr;
    };
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::span<const uint8_t> data;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        // Written as a subtraction so that a huge size cannot overflow; the loop condition keeps
        // the right side from dropping below zero.
        if (size > bytes.size() - pos - 8) return fail("a WAV chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("the WAV format chunk is too short");
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
            // The extensible form keeps the real format in the first two bytes of its sub-format
            // field, 24 bytes into the chunk body, hence the need for 26 bytes.
            if (format == 0xFFFE && size >= 26) format = ReadU16(chunk + 32);  // WAVE_FORMAT_EXTENSIBLE
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.subspan(pos + 8, size);
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14 bytes, 8 of header, 5 of
        // data and 1 of padding.
        pos += 8 + size + (size & 1);
    }
    if (!haveFormat) return fail("the WAV file has no format chunk");
    if (!haveData) return fail("the WAV file has no data chunk");
    if (channels <= 0 || rate <= 0) return fail("the WAV file has no channels or no sample rate");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return fail(fmt::format("unsupported WAV encoding (format {}, {} bits)", format, bits));

    const size_t width = bits / 8;
    // Drops a partial sample or frame at the end: 11 bytes of 16-bit stereo give 5 samples, then 2
    // frames, so count is 4.
    const size_t count = data.size() / width / channels * channels;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data.data() + i * width;
        if (flt) {
            float f;
            std::memcpy(&f, s, 4);
            out[i] = ToPcm16(f);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and 255
            // becomes 32512.
            out[i] = static_cast<int16_t>((int(s[0]) - 128) << 8);
        } else {
            // The top 16 bits of a little-endian signed sample.
            out[i] = static_cast<int16_t>(ReadU16(s + width - 2));
        }
    }
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(out));
}

}  // namespace

// frames_ is declared before pcm_, so it is computed before the vector is moved away; swapping the
// two members would leave it 0.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(channels > 0 ? static_cast<int>(pcm.size() / channels) : 0),
      pcm_(std::move(pcm)),
      id_(nextClipId++) {}

float AudioClip::SampleAt(int frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    return pcm_[size_t(frame) * channels_ + channel] / 32768.0f;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string& error) {
    if (StartsWith(bytes, "OggS")) return DecodeVorbis(bytes, std::move(name), error);
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVE", 8))
        return DecodeWav(bytes, std::move(name), error);
    error = fmt::format("{}: neither Ogg Vorbis nor WAV", name);
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
    std::string reason;
    auto bytes = ReadAssetBytes(path, reason);
    if (!bytes) {
        error = fmt::format("{}: {}", path, reason);
        return nullptr;
    }
    // The path serves as the name while decoding, so that error messages say which file failed.
    auto clip = Decode(*bytes, path, error);
    // Clips go by their file's name without folder or extension ("bite_01"), as sound objects are named.
    if (clip) clip->SetName(std::filesystem::path(path).stem().string());
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::span<const float> samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

}  // namespace tb
