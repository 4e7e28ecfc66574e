/*
 * Checks how WAV data and samples made in code become clips of interleaved stereo floats at 48000
 * frames a second. Wav16 builds most inputs as bytes, which tests damage at fixed header offsets,
 * so its field order and 44-byte header must stay as they are. Bytes are decoded straight from
 * memory, or written to a temporary file where a path is needed. Several tests load one path
 * twice, by LoadWav and by LoadWavLength, and require the same verdict, error text and frame
 * count. Two tests also need the built sounds under CANDY_BUILD_ASSETS.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using engine::AudioClip;

namespace {

// Appends the lowest byte first, as WAV fields are stored: Put(out, 0x1234, 2) adds 0x34, then
// 0x12. Higher bytes are dropped, and `bytes` must not exceed 4, since a shift of 32 or more is
// undefined here.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 16-bit PCM WAV in memory.
std::vector<std::uint8_t> Wav16(int channels, int rate, const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // Counts what follows this field: the 36 remaining header bytes plus the samples. With 100
    // samples that is 36 + 200 = 236, in a file of 244 bytes.
    Put(out, 36 + data, 4);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second. Unsigned arithmetic matters for the odd-rate test: 2147483647 * 1 * 2 =
    // 4294967294 still fits here but would overflow an int.
    Put(out, static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 2u, 4);
    // Bytes in one frame, 4 for stereo. This field sits at offset 32, where a later test
    // overwrites it.
    Put(out, static_cast<std::uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The size of the samples sits at offsets 40 to 43 and the samples start at 44; tests that
    // falsify the size rely on this.
    Put(out, data, 4);
    for (std::int16_t s : samples) {
        Put(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

} // namespace

TEST(AudioClip, LoadsASynthesizedSoundAsStereoAtTheMixerRate) {
    AudioClip::LoadResult loaded = AudioClip::LoadWav(CANDY_BUILD_ASSETS "/sounds/candy.wav");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    const AudioClip& clip = *loaded.Clip;
    EXPECT_NEAR(clip.LengthSeconds(), 0.32, 1e-3);
    float peak = 0.0f;
    bool channelsMatch = true;
    for (std::size_t i = 0; i < clip.FrameCount(); ++i) {
        // Gathered into one flag so that a mismatch reports once after the loop, not once for each
        // frame.
        channelsMatch = channelsMatch && clip.Samples()[2 * i] == clip.Samples()[2 * i + 1];
        peak = std::max(peak, std::abs(clip.Samples()[2 * i]));
    }
    EXPECT_TRUE(channelsMatch) << "a mono file plays the same on both sides";
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);
}

TEST(AudioClip, ConvertsOtherRatesAndLayouts) {
    // 0.1 s of a constant half-scale tone at 24 kHz, mono.
    std::vector<std::int16_t> samples(2400, 16384);
    AudioClip::LoadResult loaded = AudioClip::LoadWavFromMemory(Wav16(1, 24000, samples), "low");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    // 2400 samples at 24 kHz last 0.1 s, about 4800 frames after conversion; the tolerance allows
    // 96 frames either way.
    EXPECT_NEAR(loaded.Clip->LengthSeconds(), 0.1, 0.002);
    // Reading the middle keeps the check independent of how the conversion treats the two ends. A
    // sample of 16384 is 16384 / 32768 = 0.5, expected on both sides.
    std::size_t middle = loaded.Clip->FrameCount() / 2;
    EXPECT_NEAR(loaded.Clip->Samples()[2 * middle], 0.5f, 0.01f);
    EXPECT_NEAR(loaded.Clip->Samples()[2 * middle + 1], 0.5f, 0.01f);
}

TEST(AudioClip, BadFilesGiveAnErrorNamingTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "candy_audio_test";
    std::filesystem::create_directories(dir);
    const std::string corrupt = (dir / "corrupt.wav").string();
    {
        std::vector<std::uint8_t> wav = Wav16(2, 48000, std::vector<std::int16_t>(200, 1000));
        wav[20] = 0x77; // an unknown encoding in the format chunk
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded below.
        std::ofstream(corrupt, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<long>(wav.size()));
    }
    const std::string garbage = (dir / "garbage.wav").string();
    std::ofstream(garbage, std::ios::binary) << "this is not a sound at all, just text";

    for (const std::string& path : {corrupt, garbage, (dir / "missing.wav").string()}) {
        AudioClip::LoadResult loaded = AudioClip::LoadWav(path);
        EXPECT_FALSE(loaded.IsOk()) << path;
        EXPECT_NE(loaded.Error.find(path), std::string::npos) << loaded.Error;
        EXPECT_EQ(AudioClip::LoadWavLength(path).Error, loaded.Error)
            << "a run nobody hears refuses the same files, with the same words";
    }
    std::vector<std::uint8_t> truncated = Wav16(1, 48000, std::vector<std::int16_t>(100, 1));
    // Thirty bytes end inside the format chunk: its body starts at offset 20 and claims 16 bytes,
    // but only 10 are left.
    truncated.resize(30);
    EXPECT_FALSE(AudioClip::LoadWavFromMemory(truncated, "truncated").IsOk());
    EXPECT_FALSE(AudioClip::LoadWavFromMemory({}, "empty").IsOk());
    std::filesystem::remove_all(dir);
}

TEST(AudioClip, LengthsAloneMatchTheDecodedSoundsOfTheGame) {
    const std::filesystem::path sounds = std::filesystem::path(CANDY_BUILD_ASSETS) / "sounds";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        const AudioClip::LoadResult full = AudioClip::LoadWav(entry.path().string());
        const AudioClip::LoadResult length = AudioClip::LoadWavLength(entry.path().string());
        ASSERT_TRUE(full.IsOk()) << full.Error;
        ASSERT_TRUE(length.IsOk()) << length.Error;
        EXPECT_EQ(length.Clip->FrameCount(), full.Clip->FrameCount()) << entry.path();
        // Equal frame counts alone would also hold if the samples had been decoded and kept, so
        // their absence is checked separately.
        EXPECT_FALSE(length.Clip->HasSamples());
        ++files;
    }
    // Without this, a sounds directory holding no WAV files would pass, as the loop would check
    // nothing.
    EXPECT_GT(files, 5);
    // Another rate: converted to know its length, then the samples are dropped.
    const std::vector<std::uint8_t> low = Wav16(1, 24000, std::vector<std::int16_t>(2400, 5));
    const std::string path = (std::filesystem::temp_directory_path() / "candy_low.wav").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(low.data()), static_cast<long>(low.size()));
    EXPECT_EQ(AudioClip::LoadWavLength(path).Clip->FrameCount(),
              AudioClip::LoadWav(path).Clip->FrameCount());
    std::filesystem::remove(path);
}

TEST(AudioClip, SizesAreCheckedBeforeAnythingIsDecoded) {
    // A header that claims 4 GB of samples in a file of a few hundred bytes.
    std::vector<std::uint8_t> claims = Wav16(1, 48000, std::vector<std::int16_t>(100, 1));
    // Offsets 40 to 43 hold the data chunk's size, so four 0xFF bytes claim 4294967295, while the
    // 100 samples really take 200 bytes. The error must quote both numbers.
    claims[40] = claims[41] = claims[42] = 0xFF;
    claims[43] = 0xFF;
    const AudioClip::LoadResult huge = AudioClip::LoadWavFromMemory(claims, "claims.wav");
    EXPECT_FALSE(huge.IsOk());
    EXPECT_NE(huge.Error.find("chunk 'data' claims 4294967295 bytes but only 200 follow"),
              std::string::npos)
        << huge.Error;

    // A real file, but 11 minutes long at a rate of 1000 samples a second.
    std::vector<std::int16_t> minutes(11 * 60 * 1000, 0);
    // 660000 samples at 1000 a second last 660 s, over the 600 s limit, though the file is only
    // about 1.3 MB. The limit is therefore on duration and not on bytes.
    const AudioClip::LoadResult tooLong =
        AudioClip::LoadWavFromMemory(Wav16(1, 1000, minutes), "long.wav");
    EXPECT_FALSE(tooLong.IsOk());
    EXPECT_NE(tooLong.Error.find("longer than 600 seconds"), std::string::npos) << tooLong.Error;

    // Rates and channel counts no sound has (a tiny file at 2^31 Hz would make the
    // resampler pad for seconds of it).
    for (const auto& [channels, rate] :
         {std::pair{1, 2147483647}, std::pair{200, 48000}, std::pair{1, 0}}) {
        const AudioClip::LoadResult odd = AudioClip::LoadWavFromMemory(
            Wav16(channels, rate, std::vector<std::int16_t>(400, 1)), "odd.wav");
        EXPECT_FALSE(odd.IsOk()) << channels << " channels at " << rate;
        EXPECT_NE(odd.Error.find("is no sound this game plays"), std::string::npos) << odd.Error;
    }
}

TEST(AudioClip, SamplesMadeInCodeKeepTheirFrames) {
    auto mono = AudioClip::FromMono(std::vector<float>{0.1f, -0.2f, 0.3f});
    ASSERT_EQ(mono->FrameCount(), 3u);
    // Indices 2 and 3 are the left and right of frame 1, so the second mono value must appear in
    // both.
    EXPECT_EQ(mono->Samples()[2], -0.2f);
    EXPECT_EQ(mono->Samples()[3], -0.2f);
    auto broken = AudioClip::FromStereo({NAN, 0.5f, INFINITY, -INFINITY});
    EXPECT_EQ(broken->Samples()[0], 0.0f) << "a NaN in a float WAV plays as silence";
    EXPECT_EQ(broken->Samples()[1], 0.5f);
    EXPECT_EQ(broken->Samples()[2], 0.0f);
    auto odd = AudioClip::FromStereo({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(odd->FrameCount(), 1u) << "a lone trailing sample is not a frame";
    // 96000 floats are 48000 stereo frames, exactly one second.
    EXPECT_DOUBLE_EQ(AudioClip::FromStereo(std::vector<float>(96000))->LengthSeconds(), 1.0);
}

TEST(AudioClip, LengthsAloneAgreeWithDecodingOnOddAndDamagedFiles) {
    // A length read from the headers alone must be the decoded length, and a file that a
    // decode refuses is refused with the same words when only its length is wanted.
    const std::vector<std::uint8_t> plain = Wav16(2, 48000, std::vector<std::int16_t>(960, 7));
    // Each case gets its own copy of the plain file, so one case's damage never reaches the next.
    // The plain file holds 480 stereo frames: 1920 bytes of samples after the 44-byte header.
    auto changed = [&plain](auto change) {
        std::vector<std::uint8_t> bytes = plain;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"plain", plain},
        {"cut inside the samples", std::vector(plain.begin(), plain.end() - 100)},
        {"not RIFF", changed([](auto& b) { b[0] = 'X'; })},
        {"no format chunk", changed([](auto& b) { std::memcpy(b.data() + 12, "junk", 4); })},
        {"odd block align", changed([](auto& b) { b[32] = 3; })},
        {"an unknown encoding", changed([](auto& b) { b[20] = 0x55; })},
        {"a second data chunk", changed([](auto& b) {
             // A complete extra chunk: its name, the size 4 with the lowest byte first, then one
             // stereo frame. Both loaders must treat that frame alike.
             const std::uint8_t extra[] = {'d', 'a', 't', 'a', 4, 0, 0, 0, 1, 2, 3, 4};
             b.insert(b.end(), std::begin(extra), std::end(extra));
         })},
        {"an odd byte after the samples", changed([](auto& b) {
             // The size 1920 is 0x0780, so adding 1 to its low byte gives 0x81 with no carry, a
             // claim of 1921 bytes. The added byte makes the claim true, yet it is no whole 4-byte
             // frame.
             b[40] += 1;
             b.push_back(0);
         })},
        {"empty", {}},
    };
    // The process id keeps test runs at the same time from overwriting each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("candy_odd_" + std::to_string(::getpid()) + ".wav"))
                                 .string();
    for (const auto& c : cases) {
        // Opening for output truncates the file, so a shorter case keeps no tail of the longer one
        // before it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.Bytes.data()),
                   static_cast<long>(c.Bytes.size()));
        const AudioClip::LoadResult full = AudioClip::LoadWav(path);
        const AudioClip::LoadResult length = AudioClip::LoadWavLength(path);
        // The table doesn't say which cases should load, only that both ways agree. Stopping here
        // on a mismatch also protects the use of both clips below.
        ASSERT_EQ(full.IsOk(), length.IsOk()) << c.Name << ": " << full.Error << length.Error;
        EXPECT_EQ(full.Error, length.Error) << c.Name;
        if (full.IsOk()) {
            EXPECT_EQ(length.Clip->FrameCount(), full.Clip->FrameCount()) << c.Name;
        }
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(AudioClip::LoadWavLength(path).IsOk()) << "a missing file";
    EXPECT_EQ(AudioClip::LoadWavLength(path).Error, AudioClip::LoadWav(path).Error);
}

TEST(AudioClip, SixteenBitSamplesBecomeExactFloatsInBothChannels) {
    // Includes both ends of the 16-bit range: -32768 becomes exactly -1.0, while 32767 stays just
    // below 1.0.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 12345, -20000, 7};
    for (int channels : {1, 2}) {
        std::vector<std::int16_t> interleaved;
        for (std::int16_t s : samples) {
            interleaved.push_back(s);
            if (channels == 2) {
                // The right side differs from the left, so swapped or duplicated channels would
                // show: 12345 is paired with -6172. The negation is done as int, so -32768 gives
                // 16384 without overflow.
                interleaved.push_back(static_cast<std::int16_t>(-s / 2));
            }
        }
        const AudioClip::LoadResult loaded =
            AudioClip::LoadWavFromMemory(Wav16(channels, 48000, interleaved), "exact");
        ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
        const std::span<const float> got = loaded.Clip->Samples();
        // Both layouts give 16 floats: eight mono samples are doubled, and eight stereo pairs are
        // kept.
        ASSERT_EQ(got.size(), samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Dividing a 16-bit value by a power of two is exact in a float, which is why the
            // checks below allow no tolerance.
            const float left = static_cast<float>(samples[i]) / 32768.0f;
            const float right =
                channels == 2
                    ? static_cast<float>(static_cast<std::int16_t>(-samples[i] / 2)) / 32768.0f
                    : left;
            EXPECT_EQ(got[2 * i], left) << channels << " channels, sample " << i;
            EXPECT_EQ(got[2 * i + 1], right) << channels << " channels, sample " << i;
        }
    }
}
