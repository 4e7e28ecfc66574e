/*
 * Checks PNG files, decodes the prepared ones and writes new ones. Reading rests on a single chunk
 * walk that hands each chunk to a callback: one callback gathers the header facts and enforces the
 * rules between chunks, another feeds image data to zlib. The first walk verifies CRCs and the
 * second skips them, so decoding counts on the same bytes having been inspected before. Pixels go
 * from the compressed chunks into a small buffer of whole lines, and from there row by row into
 * their final memory. Inside, a failure travels as a string, and an empty string means success.
 */
#include "engine/render/PngFile.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The limit also bounds later arithmetic: a row is at most 16384 * 4 = 65536 bytes, which fits an
// int pitch, and a whole picture at most 1 GiB.
constexpr std::uint32_t MAX_SIDE = 16384; // larger than any texture a renderer takes
constexpr size_t SCRATCH_BYTES = 64 * 1024;

// PNG numbers have the high byte first, so 00 00 07 80 reads as 1920. Each byte is widened to
// unsigned 32 bits before shifting, since a bare byte would be promoted to a signed int.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Appends v in the byte order ReadU32 takes apart, whatever the machine's own order is.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

#if defined(__x86_64__)
__attribute__((target("pclmul,sse4.1"))) inline __m128i Load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Carries lane forward over the distance k was made for (its two halves multiply the two
// halves of lane) and adds the block found there.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i k,
                                                             __m128i next) {
    // Selector 0x11 multiplies the two high halves and 0x00 the two low ones. Addition in this
    // arithmetic is XOR, so the three terms can be combined in any order.
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), next),
                         _mm_clmulepi64_si128(lane, k, 0x00));
}

// Folds whole 16-byte blocks (at least 64 bytes) into crc, which is in its inverted (running)
// form: four lanes fold 64 bytes a step, then into one lane, then Barrett reduction to 32
// bits. The constants are x^n mod P for the bit-reflected CRC-32 polynomial (0x104C11DB7).
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldCrc(const std::uint8_t* at,
                                                               size_t length, std::uint32_t crc) {
    // K1K2 serves the loop that moves lanes 64 bytes on, K3K4 the steps of 16 bytes. A pair only
    // works for its own distance, so changing a loop's stride means changing its constants.
    alignas(16) static constexpr std::uint64_t K1K2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr std::uint64_t K3K4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr std::uint64_t K5K0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static constexpr std::uint64_t POLY[] = {0x01db710641, 0x01f7011641};
    // Starting from a running CRC equals XORing it into the first four bytes of the message, so it
    // enters here once and nowhere else.
    __m128i x1 = _mm_xor_si128(Load16(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(at + 16);
    __m128i x3 = Load16(at + 32);
    __m128i x4 = Load16(at + 48);
    at += 64;
    // With fewer than 64 bytes this unsigned subtraction would wrap and the loops would run off
    // the buffer, hence the minimum length.
    length -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(K1K2));
    while (length >= 64) {
        x1 = Fold(x1, k, Load16(at));
        x2 = Fold(x2, k, Load16(at + 16));
        x3 = Fold(x3, k, Load16(at + 32));
        x4 = Fold(x4, k, Load16(at + 48));
        at += 64;
        length -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(K3K4));
    // The lanes lie 16 bytes apart, so x1 is carried onto x2, that sum onto x3, and that onto x4.
    // The order must follow their order in memory.
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    // At most three blocks are left here. For 96 bytes the lanes take 64, the loop above does not
    // run, and this one folds the last two blocks. A tail under 16 bytes would be ignored, so
    // callers pass a multiple of 16.
    while (length >= 16) {
        x1 = Fold(x1, k, Load16(at));
        at += 16;
        length -= 16;
    }
    // 128 bits to 64, then to 32 by Barrett reduction.
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    // Keeps the low 32 bits of each 64-bit half, so that the multiplications below see only the
    // part still to be reduced.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(K5K0));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2b);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(POLY));
    x2b = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
    x2b = _mm_clmulepi64_si128(x2b, k, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    // The remainder ends up in the second 32-bit word. It is still in inverted form, and the
    // caller inverts it back.
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

// Must be asked before FoldCrc is called: that code is compiled for these instructions whatever
// the build's baseline, and would fault on a processor without them. The answer is found once and
// kept.
bool CanFoldCrc() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

// Which bit depths go with which colour type. Palette pictures (3) stop at 8 bits because the
// samples are indexes, and an unknown colour type has no valid depth.
bool IsValidDepth(int colorType, int depth) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// One chunk of a file that passed the walk.
struct Chunk {
    std::string_view Type;
    std::span<const std::uint8_t> Data;
};

// Walks every chunk, checking lengths, CRCs (unless a walk already did) and order; calls
// visit(chunk) for each.
template <class Visit>
std::string WalkChunks(std::span<const std::uint8_t> bytes, bool bCheckCrc, Visit visit) {
    if (!LooksLikePng(bytes)) {
        return "not a PNG file";
    }
    size_t at = sizeof(SIGNATURE);
    bool isFirst = true;
    bool hasEnd = false;
    while (!hasEnd) {
        // 12 bytes is the smallest chunk: length, name and CRC around no data. The subtraction
        // cannot wrap, because at starts within the signature already checked and moves only past
        // chunks that were found to fit.
        if (bytes.size() - at < 12) {
            return "the file is cut short (no end chunk)";
        }
        const std::uint32_t length = ReadU32(&bytes[at]);
        // Compares against what is left instead of adding length to at, so a huge length cannot
        // overflow the sum.
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) {
            return "the file is cut short (a chunk runs past its end)";
        }
        const std::uint8_t* type = &bytes[at + 4];
        for (int i = 0; i < 4; ++i) {
            const bool isLetter =
                (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
            if (!isLetter) {
                return "a chunk has a damaged name";
            }
        }
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        // The CRC covers the name and the data but not the length field, so it starts at type and
        // spans 4 + length bytes.
        if (bCheckCrc &&
            ChunkCrc(std::span(type, 4 + size_t{length})) != ReadU32(&bytes[at + 8 + length])) {
            return "chunk " + std::string(name) + " is damaged (CRC mismatch)";
        }
        // One comparison catches both mistakes: a first chunk that is not IHDR, and an IHDR that
        // is not first.
        if (isFirst != (name == "IHDR")) {
            return isFirst ? "the header chunk is missing" : "a second header chunk";
        }
        isFirst = false;
        // Set before the visit, so the end chunk is still visited and the loop stops after it.
        hasEnd = name == "IEND";
        std::string problem = visit(Chunk{name, bytes.subspan(at + 8, length)});
        if (!problem.empty()) {
            return problem;
        }
        at += 12 + length;
    }
    return {};
}

// The structural check; on success also what the header and text chunks say.
std::string Inspect(std::span<const std::uint8_t> bytes, PngInfo& info) {
    int interlace = 0;
    bool hasPalette = false;
    bool hasMarker = false;
    int dataRuns = 0; // image data chunks must follow each other
    std::string_view previous;
    std::string problem = WalkChunks(bytes, true, [&](const Chunk& c) -> std::string {
        // A capital first letter marks a chunk that a reader must understand. Unknown chunks of
        // that kind are refused below, while those with a small first letter are passed over.
        const bool isCritical = c.Type[0] >= 'A' && c.Type[0] <= 'Z';
        if (c.Type == "IHDR") {
            if (c.Data.size() != 13) {
                return "the header chunk has the wrong size";
            }
            const std::uint32_t w = ReadU32(&c.Data[0]);
            const std::uint32_t h = ReadU32(&c.Data[4]);
            // Checked while still unsigned, before the casts to int, so a value with the top bit
            // set cannot turn into a negative size.
            if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) {
                return "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels (1 to " + std::to_string(MAX_SIDE) + " a side)";
            }
            info.Width = static_cast<int>(w);
            info.Height = static_cast<int>(h);
            info.BitDepth = c.Data[8];
            info.ColorType = c.Data[9];
            interlace = c.Data[12];
            if (!IsValidDepth(info.ColorType, info.BitDepth) || c.Data[10] != 0 ||
                c.Data[11] != 0 || interlace > 1) {
                return "the header describes no valid PNG format";
            }
        } else if (c.Type == "PLTE") {
            hasPalette = true;
        } else if (c.Type == "IDAT") {
            // Counts the starts of runs: IDAT IDAT tEXt IDAT gives 2, which is refused after the
            // walk, while any number of adjacent chunks gives 1.
            if (previous != "IDAT") {
                ++dataRuns;
            }
        } else if (c.Type == "tEXt") {
            const std::string_view text(reinterpret_cast<const char*>(c.Data.data()),
                                        c.Data.size());
            // The keyword, a zero byte and the text, which has to match byte for byte what
            // WritePng puts in its tEXt chunk. A change to either constant makes files written
            // earlier count as unprepared.
            const std::string expected =
                std::string(PNG_PREPARED_KEYWORD) + '\0' + PNG_PREPARED_TEXT;
            // Once found, the marker stays found, whatever other text chunks follow.
            hasMarker = hasMarker || text == expected;
        } else if (c.Type != "IEND" && isCritical) {
            return "unknown critical chunk " + std::string(c.Type);
        }
        previous = c.Type;
        return {};
    });
    if (!problem.empty()) {
        return problem;
    }
    if (dataRuns == 0) {
        return "the file has no image data";
    }
    if (dataRuns > 1) {
        return "the image data is split by other chunks";
    }
    if (info.ColorType == 3 && !hasPalette) {
        return "a palette picture without its palette";
    }
    // The marker alone is not enough: the header must also describe the one layout the decoder
    // handles. That the rows are unfiltered is not known yet, as it takes decompression to see, so
    // DecodePreparedPngInto checks it for each row.
    info.IsPrepared = hasMarker && info.BitDepth == 8 && info.ColorType == 6 && interlace == 0;
    return {};
}

void SwizzleRow(const std::uint8_t* rgba, std::uint8_t* out, int width, PixelOrder order) {
    if (order == PixelOrder::Rgba) {
        std::memcpy(out, rgba, static_cast<size_t>(width) * 4);
        return;
    }
    for (int x = 0; x < width; ++x) {
        std::uint32_t v;
        // Goes through memcpy because neither buffer is promised to be aligned for 32-bit access.
        std::memcpy(&v, rgba + 4 * x, 4);
        // Bytes r g b a -> b g r a.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(out + 4 * x, &v, 4);
    }
}

// Owns zlib's decompression state, so that every early return in the decoder releases it.
// inflateEnd runs only if the start succeeded.
struct Inflater {
    z_stream Stream{};
    bool IsOpen = false;
    Inflater() { IsOpen = inflateInit(&Stream) == Z_OK; }
    ~Inflater() {
        if (IsOpen) {
            inflateEnd(&Stream);
        }
    }
};

} // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    // The length is tested first, so memcmp does not read past a shorter buffer.
    return bytes.size() >= sizeof(SIGNATURE) &&
           std::memcmp(bytes.data(), SIGNATURE, sizeof(SIGNATURE)) == 0;
}

std::uint32_t ChunkCrc(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    size_t length = bytes.size();
    std::uint32_t crc = 0;
#if defined(__x86_64__)
    if (length >= 64 && CanFoldCrc()) {
        // Rounds down to whole 16-byte blocks: of 100 bytes, 96 are folded and 4 are left for
        // zlib.
        const size_t folded = length & ~size_t{15};
        // FoldCrc works on the inverted value and starts from all ones. Inverting its result gives
        // the finished form that crc32 takes to continue from.
        crc = ~FoldCrc(at, folded, ~std::uint32_t{0});
        at += folded;
        length -= folded;
    }
#endif
    // zlib's own for the rest (in pieces its length type holds).
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, at, piece));
        at += piece;
        length -= piece;
    }
    return crc;
}

RenderResult<PngInfo> InspectPng(std::span<const std::uint8_t> bytes, const std::string& name) {
    PngInfo info;
    // On failure info may be half filled, so it is dropped and only the message goes out.
    const std::string problem = Inspect(bytes, info);
    if (!problem.empty()) {
        return RenderResult<PngInfo>::Fail("cannot read image '" + name + "': " + problem);
    }
    return RenderResult<PngInfo>::Ok(info);
}

RenderResult<Image> DecodePreparedPng(std::span<const std::uint8_t> bytes, const std::string& name,
                                      PixelOrder order) {
    using Result = RenderResult<Image>;
    const auto fail = [&name](const std::string& why) {
        return Result::Fail("cannot read image '" + name + "': " + why);
    };
    PngInfo info;
    std::string problem = Inspect(bytes, info);
    if (!problem.empty()) {
        return fail(problem);
    }
    if (!info.IsPrepared) {
        // A sound PNG of another kind also ends here; callers are expected to have asked
        // InspectPng first.
        return fail("not a picture prepared by the art build");
    }
    Image image;
    image.Width = info.Width;
    image.Height = info.Height;
    image.Order = order;
    image.IsEdgeBled = true;
    image.Rgba.resize(static_cast<size_t>(info.Width) * 4 * static_cast<size_t>(info.Height));
    // Required by the call below but not passed on: an Image made here does not say whether it is
    // opaque.
    bool isOpaque = false;
    problem =
        DecodePreparedPngInto(bytes, info, order, image.Rgba.data(), info.Width * 4, isOpaque);
    if (!problem.empty()) {
        return fail(problem);
    }
    return Result::Ok(std::move(image));
}

std::string DecodePreparedPngInto(std::span<const std::uint8_t> bytes, const PngInfo& info,
                                  PixelOrder order, std::uint8_t* pixels, int pitch,
                                  bool& bOpaque) {
    if (!info.IsPrepared) {
        return "not a picture prepared by the art build";
    }
    const size_t rowBytes = static_cast<size_t>(info.Width) * 4;
    const size_t lineBytes = rowBytes + 1; // the filter byte, then the row
    // Starts true and is only ever cleared by a row, so it means something only when the whole
    // decode succeeds.
    bOpaque = true;

    // Whole lines are inflated into a small buffer that stays in cache, then each row goes to
    // its place in the picture, in the device's byte order, once.
    const size_t scratchLines = std::max<size_t>(1, SCRATCH_BYTES / lineBytes);
    std::vector<std::uint8_t> scratch(scratchLines * lineBytes);
    Inflater inflater;
    if (!inflater.IsOpen) {
        return "cannot start decompressing";
    }
    z_stream& z = inflater.Stream;
    int row = 0;
    bool isStreamEnd = false;
    auto flush = [&](size_t produced) -> std::string {
        if (produced % lineBytes != 0 && !isStreamEnd) {
            return {};
        }
        // line starts again at 0 for each buffer, while row carries on through the whole picture.
        for (size_t line = 0; line * lineBytes < produced; ++line, ++row) {
            const std::uint8_t* src = &scratch[line * lineBytes];
            // Comes before the row is written, because pixels holds only info.Height rows. The
            // second half catches a stream that ends in the middle of a line.
            if (row >= info.Height || (line + 1) * lineBytes > produced) {
                return "the image data does not fit the picture's size";
            }
            if (src[0] != 0) {
                return "a row of a prepared picture is filtered";
            }
            // ANDs all alphas of the row together, starting at index 4 because the filter byte
            // shifts everything by one. The result is 255 only if each alpha is; a single 254
            // leaves 254.
            std::uint8_t alphas = 255;
            for (size_t a = 4; a < lineBytes; a += 4) {
                alphas &= src[a];
            }
            bOpaque = bOpaque && alphas == 255;
            SwizzleRow(src + 1, pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch),
                       info.Width, order);
        }
        return {};
    };
    z.next_out = scratch.data();
    z.avail_out = static_cast<uInt>(scratch.size());
    // The compressed stream runs on across IDAT chunks, so z keeps its state between visits and
    // only its input is replaced.
    std::string problem = WalkChunks(bytes, false, [&](const Chunk& c) -> std::string {
        if (c.Type != "IDAT" || isStreamEnd) {
            return {};
        }
        // zlib declares its input pointer without const but does not write through it.
        z.next_in = const_cast<Bytef*>(c.Data.data());
        z.avail_in = static_cast<uInt>(c.Data.size());
        while (z.avail_in > 0 && !isStreamEnd) {
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                isStreamEnd = true;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                return std::string("the image data is damaged (") + (z.msg ? z.msg : "zlib") + ")";
            }
            // Lines are handed on only when the buffer is full, and so holds whole lines, or when
            // the stream is over. The buffer is then used again from its start.
            if (z.avail_out == 0 || isStreamEnd) {
                const size_t produced = scratch.size() - z.avail_out;
                std::string bad = flush(produced);
                if (!bad.empty()) {
                    return bad;
                }
                z.next_out = scratch.data();
                z.avail_out = static_cast<uInt>(scratch.size());
            } else if (status == Z_BUF_ERROR) {
                break; // needs the next chunk
            }
        }
        return {};
    });
    if (!problem.empty()) {
        return problem;
    }
    // Both are needed: a stream may end properly with too few rows, or deliver every row and be
    // cut before its closing checksum.
    if (!isStreamEnd || row != info.Height) {
        return "the image data ends early";
    }
    return {};
}

RenderResult<> WritePng(const Image& image, const std::string& path, bool bEdgeBled) {
    using Result = RenderResult<>;
    // The size test guarantees that the row copies below stay inside Rgba. Pixels in another order
    // are refused, as the file would get red and blue swapped.
    if (image.IsEmpty() ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * image.Height * 4 ||
        image.Order != PixelOrder::Rgba) {
        return Result::Fail("cannot save '" + path + "': the image is empty or malformed");
    }
    const size_t rowBytes = static_cast<size_t>(image.Width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0); // no filter: reading needs no reconstruction
        const std::uint8_t* row = &image.Rgba[y * rowBytes];
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // An upper bound for the compressed size. compress2 then replaces packedSize with the real
    // one, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return Result::Fail("cannot save '" + path + "': compression failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> file(SIGNATURE, SIGNATURE + sizeof(SIGNATURE));
    auto chunk = [&file](const char* type, std::span<const std::uint8_t> data) {
        PutU32(file, static_cast<std::uint32_t>(data.size()));
        // An offset instead of a pointer, because the inserts below may move the vector's memory.
        const size_t typeAt = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        PutU32(file, static_cast<std::uint32_t>(
                         crc32(0L, &file[typeAt], static_cast<uInt>(4 + data.size()))));
    };
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(image.Width));
    PutU32(header, static_cast<std::uint32_t>(image.Height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter, no interlace
    chunk("IHDR", header);
    if (bEdgeBled) {
        std::string text = std::string(PNG_PREPARED_KEYWORD) + '\0' + PNG_PREPARED_TEXT;
        chunk("tEXt", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    chunk("IDAT", packed);
    chunk("IEND", {});

    // Written beside the target and renamed at the end, so a failed write leaves no half-written
    // picture under the real name.
    const std::string temporary = path + ".part";
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    // The steps run in order and stop at the first failure. fclose is checked because buffered
    // bytes may fail only then, and release() keeps the smart pointer from closing the file a
    // second time.
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size() ||
        std::fclose(out.release()) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Result::Fail("cannot write '" + path + "'");
    }
    return Result::Ok();
}

} // namespace engine
