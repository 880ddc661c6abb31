// The inputs kept from fuzzing, and those it started from, checked on every test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../fuzz/properties.h"

namespace {

// Lists the regular files directly inside the `kind` subfolder of the folder named by
// QUILLMERE_FUZZ_INPUTS, skipping subfolders, in whatever order the directory iteration gives; a
// missing folder makes the iterator throw.
std::vector<std::filesystem::path> InputsIn(const char* kind) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUILLMERE_FUZZ_INPUTS) / kind))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    return inputs;
}

// Reads in binary mode, so every byte, zeros and CR/LF pairs included, reaches the property check
// unchanged.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(FuzzInputs, SettingsFilesOfAnyBytesReadAndWriteBackTheSame) {
    auto inputs = InputsIn("settings");
    ASSERT_FALSE(inputs.empty());
    // The property check returns an empty string on success and the failure text otherwise; the
    // file's path is printed beside any failure, and the assert above turns an empty folder into a
    // failure.
    for (const auto& input : inputs) EXPECT_EQ(SettingsRoundTripFailure(ReadBytes(input)), "") << input;
}

TEST(FuzzInputs, TextToIntHoldsItsRulesForAnyText) {
    auto inputs = InputsIn("text_to_int");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) EXPECT_EQ(TextToIntFailure(ReadBytes(input)), "") << input;
}

}  // namespace
