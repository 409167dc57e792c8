/*
 * Checks WAVE decoding against files assembled byte by byte in memory, then loads real files from
 * disk. A WavLayout holds the header fields and chunk order, MakeWav serialises it, and the tests
 * decode the result as it is or cut it short first. Expected samples are 16-bit values worked out
 * by hand, and failures are recognised by the reason in the error text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "tests/engine/core/TempDataDir.h"

namespace {

using eng::AudioClip;

// WAVE numbers are little-endian, so the low byte goes first whatever the host's order: 0x4000
// becomes 00 40.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::vector<uint8_t> data;
    bool extraChunk = false;
    bool dataFirst = false;
};

WavLayout Layout(uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
    WavLayout s;
    s.format = format;
    s.channels = channels;
    s.bits = bits;
    s.data = std::move(data);
    return s;
}

std::vector<uint8_t> MakeWav(const WavLayout& s) {
    std::vector<uint8_t> fmtChunk, dataChunk, b;
    PutTag(fmtChunk, "fmt ");
    Put32(fmtChunk, 16);
    Put16(fmtChunk, s.format);
    Put16(fmtChunk, s.channels);
    Put32(fmtChunk, s.rate);
    // Bytes per second, then bytes per frame: mono 16-bit at 8000 Hz gives 16000 and 2.
    Put32(fmtChunk, s.rate * s.channels * s.bits / 8);
    Put16(fmtChunk, static_cast<uint16_t>(s.channels * s.bits / 8));
    Put16(fmtChunk, s.bits);
    PutTag(dataChunk, "data");
    Put32(dataChunk, static_cast<uint32_t>(s.data.size()));
    dataChunk.insert(dataChunk.end(), s.data.begin(), s.data.end());
    // RIFF chunks start on even offsets, so odd data gets a pad byte that the size field above
    // does not count.
    if (s.data.size() % 2) dataChunk.push_back(0);
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (s.extraChunk) {  // a LIST chunk with an odd size, padded, must be skipped
        PutTag(body, "LIST");
        // The size says 3 while 4 bytes follow. A reader that ignored the padding would look for
        // the next tag one byte early and miss it.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    if (s.dataFirst) {
        body.insert(body.end(), dataChunk.begin(), dataChunk.end());
        body.insert(body.end(), fmtChunk.begin(), fmtChunk.end());
    } else {
        body.insert(body.end(), fmtChunk.begin(), fmtChunk.end());
        body.insert(body.end(), dataChunk.begin(), dataChunk.end());
    }
    PutTag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values) {
        uint32_t u;
        // Copies the bit pattern rather than converting the value: 0.5f becomes 0x3F000000, stored
        // as 00 00 00 3F.
        std::memcpy(&u, &v, 4);
        Put32(out, u);
    }
    return out;
}

TEST(AudioClipTest, DecodesEverySampleFormatToSixteenBit) {
    struct Case {
        const char* name;
        WavLayout layout;
        std::vector<int16_t> expected;
        int channels;
    };
    WavLayout stereo = Layout(1, 2, 16, {1, 0, 2, 0, 3, 0, 4, 0});
    stereo.extraChunk = true;
    // 8-bit samples are unsigned around 128, so 192 gives 64 << 8 = 16384. Wider integers keep
    // their top 16 bits, so 24-bit 0x400000 gives 0x4000. Floats scale by 32767 and lose the
    // fraction, 0.5 giving 16383, and -2.0 saturates at -32768.
    std::vector<Case> cases = {
        {"pcm16", Layout(1, 1, 16, {0x00, 0x40, 0x00, 0xC0}), {16384, -16384}, 1},
        {"pcm8", Layout(1, 1, 8, {128, 255, 0, 192}), {0, 127 << 8, -32768, 64 << 8}, 1},
        {"pcm24", Layout(1, 1, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), {16384, -1}, 1},
        {"pcm32", Layout(1, 1, 32, {0, 0, 0x00, 0x40}), {16384}, 1},
        {"float", Layout(3, 1, 32, Floats({0.5f, -2.0f, 1.0f})), {16383, -32768, 32767}, 1},
        {"stereo with extra chunk", stereo, {1, 2, 3, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::DecodeWav(MakeWav(c.layout), c.name, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        EXPECT_EQ(clip->samples(), c.expected);
        // Length counts frames, not samples: the stereo case has 4 / 2 = 2 frames.
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.expected.size() / c.channels) / 8000.0f);
    }
}

TEST(AudioClipTest, RejectsBrokenWaveFilesWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    WavLayout adpcm = Layout(2, 1, 4, {1, 2});
    WavLayout surround = Layout(1, 6, 16, {0, 0});
    WavLayout dataFirst = Layout(1, 1, 16, {0, 0});
    dataFirst.dataFirst = true;
    std::vector<uint8_t> noData = MakeWav(Layout(1, 1, 16, {}));
    // The file with no samples is 44 bytes; cutting it at 36 removes the 8-byte data header.
    noData.resize(12 + 24);  // RIFF header and the format chunk only
    std::vector<uint8_t> shortFmt = MakeWav(Layout(1, 1, 16, {}));
    // The chunk header still promises 16 bytes, but 6 remain.
    shortFmt.resize(12 + 8 + 6);
    std::vector<Case> cases = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"not riff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {"compressed", MakeWav(adpcm), "unsupported sample format"},
        {"six channels", MakeWav(surround), "unsupported layout"},
        {"data first", MakeWav(dataFirst), "data chunk before the format chunk"},
        {"no data", noData, "no data chunk"},
        {"short fmt", shortFmt, "truncated format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::DecodeWav(c.bytes, "x.wav", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("x.wav", 0), 0u) << "errors name the file";
    }
}

TEST(AudioClipTest, TakesWhatIsThereWhenTheDataChunkIsCutShort) {
    auto bytes = MakeWav(Layout(1, 1, 16, {1, 0, 2, 0, 3, 0, 4, 0}));
    bytes.resize(bytes.size() - 3);  // last sample lost, one byte of the one before
    auto clip = AudioClip::DecodeWav(bytes, "cut.wav");
    ASSERT_TRUE(clip);
    // Five of the promised eight data bytes remain: two whole samples and one odd byte, which is
    // dropped.
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{1, 2}));
}

TEST(AudioClipTest, LoadsFilesByContentAndNamesThemAfterTheFile) {
    eng::testing::TempDir folder("audio-clip");
    const std::filesystem::path& dir = folder.path();
    auto wav = dir / "Blip.wav";
    std::vector<uint8_t> data(16000);
    // i * 7 alone repeats every 256 bytes; adding i / 256 makes neighbouring blocks differ, so a
    // repeated or skipped block shows up. Byte 0 is 0 and byte 256 is 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const std::vector<uint8_t> wavBytes = MakeWav(Layout(1, 1, 16, data));
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(wavBytes.data()), static_cast<std::streamsize>(wavBytes.size()));
    auto junk = dir / "Junk.wav";
    std::ofstream(junk) << "this is not audio";

    std::string error;
    auto clip = AudioClip::LoadFile(wav, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "Blip");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->samples(), AudioClip::DecodeWav(wavBytes, "Blip.wav")->samples())
        << "every byte of the file was read";

    auto ogg = AudioClip::LoadFile(std::filesystem::path(TUMBLE_AUDIO_FIXTURES) / "tone.ogg", &error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_EQ(ogg->channels(), 1);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_NEAR(ogg->length(), 0.5f, 0.01f);
    int peak = 0;
    for (int16_t s : ogg->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 10000) << "the decoded tone is audible";

    EXPECT_FALSE(AudioClip::LoadFile(junk, &error));
    EXPECT_NE(error.find("neither a WAVE nor an Ogg Vorbis file"), std::string::npos);
    EXPECT_FALSE(AudioClip::LoadFile(dir / "Missing.wav", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AudioClipTest, FromSamplesDropsAPartialFrame) {
    // Three samples at two channels make one whole frame with one sample left over; one frame at
    // 100 Hz lasts 0.01 s.
    auto clip = AudioClip::FromSamples({1, 2, 3}, 2, 100);
    EXPECT_EQ(clip->frames(), 1);
    EXPECT_FLOAT_EQ(clip->length(), 0.01f);
}

}  // namespace
