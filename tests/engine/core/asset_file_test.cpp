// Shipped data read through SDL's file layer: whole files byte for byte (binary and empty ones
// too), and a missing file named as such instead of read as empty.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/asset_file.h"

namespace tb {
namespace {

TEST(AssetFile, ReadsWholeFilesAndRefusesMissingOnes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tidebite_asset_file_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Bigger than one read chunk, with every byte value (a NUL must not end a binary read).
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{"big.bin", big}, {"empty.json", {}}, {"text.json", {'{', '}', '\n'}}};
    for (const auto& f : files) {
        std::ofstream(dir / f.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        std::string error;
        auto read = ReadAssetBytes((dir / f.name).string(), error);
        ASSERT_TRUE(read) << f.name << ": " << error;
        EXPECT_EQ(*read, f.bytes) << f.name;
        EXPECT_TRUE(AssetExists((dir / f.name).string()));
    }
    std::string error;
    EXPECT_FALSE(ReadAssetText((dir / "missing.json").string(), error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    EXPECT_FALSE(AssetExists((dir / "missing.json").string()));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tb
