/*
 * Checks the sound loader from both ends: what decoding makes of a small WAV held in memory, and
 * how files in a scratch folder are grouped by sound.
 */
#include "client/audio/samples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

using namespace std::string_literals;

/// Two stereo frames at 8000 a second, (100, 300) and (-2, -4), behind a chunk of odd length.
const std::string stereo_wave = "RIFF\0\0\0\0WAVEnote\1\0\0\0x\0"
                                "fmt \x10\0\0\0\1\0\2\0\x40\x1f\0\0\0\0\0\0\4\0\x10\0"
                                "data\x08\0\0\0\x64\0\x2c\1\xfe\xff\xfc\xff"s;

TEST(Samples, StereoIsMixedDown) {
    const Samples samples = decode_sound(stereo_wave);
    EXPECT_EQ(samples.rate, 8000);
    // A frame becomes the mean of its two channels: (100 + 300) / 2 is 200, and (-2 - 4) / 2 is
    // -3.
    EXPECT_THAT(samples.values, testing::ElementsAre(200, -3));
}

TEST(Samples, AFileThatEndsBeforeItsDataIsRefused) {
    // The 8 are the chunk's name and size, so the longest piece tried lacks one byte of that
    // header.
    for (std::size_t size = 0; size < stereo_wave.find("data") + 8; ++size) {
        EXPECT_THROW(decode_sound(stereo_wave.substr(0, size)), BadData) << size;
    }
}

TEST(Samples, NumberedFilesAreVariantsOfOneSound) {
    const TemporaryFolder folder;
    // "open" is no number and stays in the name; the .png is passed over.
    for (const char* name : {"step.1.wav", "step.2.ogg", "door.open.wav", "step.png"}) {
        replace_file(folder.path() / name, "");
    }
    EXPECT_THAT(find_sound_files(folder.path()),
                testing::ElementsAre(testing::Key("door.open"), testing::Pair("step", testing::SizeIs(2))));
}

}  // namespace
}  // namespace tessalune::client
