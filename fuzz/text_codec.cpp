// Base64 and UTF-8/UTF-16 conversions on arbitrary bytes: whatever decodes must encode back to the
// same data, and whatever is encoded must decode back exactly.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "game/foundation/text_codec.h"

using namespace tb::game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = tb::fuzz::AsText(data, size);

    if (auto bytes = TextCodec::Base64Decode(text)) {
        std::string again = TextCodec::Base64Encode(*bytes);
        FUZZ_CHECK(again.size() == text.size());
        FUZZ_CHECK(TextCodec::Base64Decode(again) == bytes);
    }
    std::vector<uint8_t> raw(data, data + size);
    FUZZ_CHECK(TextCodec::Base64Decode(TextCodec::Base64Encode(raw)) == raw);

    if (auto units = TextCodec::ToUtf16(text)) {
        FUZZ_CHECK(TextCodec::ToUtf8(*units) == std::string(text));
        FUZZ_CHECK(TextCodec::Utf16Length(text) == units->size());
    }
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    if (auto utf8 = TextCodec::ToUtf8(units)) FUZZ_CHECK(TextCodec::ToUtf16(*utf8) == units);
    return 0;
}
