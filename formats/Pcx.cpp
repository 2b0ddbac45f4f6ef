#include "formats/Pcx.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/ScreenRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define VEPRON_PCX_SHUFFLES 1
#include <immintrin.h>
#endif

namespace formats {

namespace {

constexpr std::uint8_t kManufacturer = 10;
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr std::uint64_t kTailPaletteSize = 768;

enum class Variant {
    Mono,        // 1 bit x 1 plane
    Planar16,    // 1 bit x 4 planes
    Packed16,    // 4 bits x 1 plane
    Indexed256,  // 8 bits x 1 plane, palette at the end of the file
    TrueColour,  // 8 bits x 3 planes
};

enum class TailMarker : std::uint8_t {
    SixBit = 10,
    EightBit = 12,
};

struct Header {
    std::uint8_t version = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::uint8_t planes = 0;
    std::uint16_t bytesPerLine = 0;
};

Header parseHeader(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    Header h;
    r.u8();  // manufacturer, checked by the caller
    h.version = r.u8();
    r.u8();  // encoding: the data is always run-length decoded
    h.bitsPerPixel = r.u8();
    h.xMin = r.u16();
    h.yMin = r.u16();
    h.xMax = r.u16();
    h.yMax = r.u16();
    r.skip(4 + 48 + 1);  // resolutions, header palette, reserved
    h.planes = r.u8();
    h.bytesPerLine = r.u16();
    return h;
}

std::optional<Variant> variantOf(const Header& h) {
    if (h.bitsPerPixel == 1 && h.planes == 1)
        return Variant::Mono;
    if (h.bitsPerPixel == 1 && h.planes == 4)
        return Variant::Planar16;
    if (h.bitsPerPixel == 4 && h.planes == 1)
        return Variant::Packed16;
    if (h.bitsPerPixel == 8 && h.planes == 1)
        return Variant::Indexed256;
    if (h.bitsPerPixel == 8 && h.planes == 3)
        return Variant::TrueColour;
    return std::nullopt;
}

int dibBitsOf(Variant v) {
    switch (v) {
        case Variant::Mono:
            return 1;
        case Variant::Planar16:
        case Variant::Packed16:
            return 4;
        case Variant::Indexed256:
            return 8;
        case Variant::TrueColour:
            return 24;
    }
    return 0;
}

std::uint32_t tableEntry(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

#if VEPRON_PCX_SHUFFLES
bool shufflesAvailable() {
    static const bool available = [] {
        __builtin_cpu_init();  // may run before the runtime's own constructors
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("bmi");
    }();
    return available;
}
bool useShuffles = shufflesAvailable();

// For each set of bytes to keep among eight (bit i for byte i), the indices that gather them to
// the front, in order.
constexpr std::array<std::uint64_t, 256> makeGatherIndices() {
    std::array<std::uint64_t, 256> t{};
    for (unsigned keep = 0; keep < 256; ++keep) {
        unsigned k = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (keep & (1u << i))
                t[keep] |= std::uint64_t{i} << (8 * k++);
        }
    }
    return t;
}
constexpr std::array<std::uint64_t, 256> kGatherIndices = makeGatherIndices();
#endif

// Run-length decoding as one stream over every line and plane of the picture. The compressed
// bytes are pulled from the stream in chunks, so nothing is allocated from the header.
class RunLengthSource {
public:
    RunLengthSource(Stream& stream, std::uint64_t inputBytes)
        : stream_(stream), left_(inputBytes), buffer_(new std::uint8_t[kChunk]) {}

    // The next n decoded bytes; those past the end of the input are 0.
    void decode(std::uint8_t* out, std::size_t n) {
        const std::size_t done = produce<true>(out, n);
        if (done < n)
            std::memset(out + done, 0, n - done);
    }
    void skip(std::size_t n) { produce<false>(nullptr, n); }
    // Nothing more can come: every further byte is 0.
    bool exhausted() const { return ended_ && run_ == 0; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    bool refill() {
        if (ended_ || left_ == 0) {
            ended_ = true;
            return false;
        }
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kChunk));
        const std::size_t got = stream_.read({buffer_.get(), want});
        // A short read bounds the input where it stopped.
        left_ = got < want ? 0 : left_ - got;
        pos_ = 0;
        end_ = got;
        if (got == 0)
            ended_ = true;
        return got != 0;
    }

    template <bool kWrite>
    std::size_t produce(std::uint8_t* out, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            if (run_ > 0) {
                const std::size_t k = std::min<std::size_t>(run_, n - done);
                if constexpr (kWrite)
                    std::memset(out + done, value_, k);
                run_ -= static_cast<unsigned>(k);
                done += k;
                continue;
            }
            if constexpr (kWrite) {
                done += fastTokens(out + done, n - done);
                if (done == n)
                    break;
            }
            if (pos_ == end_ && !refill())
                break;
            const std::size_t copied =
                copyLiterals<kWrite>(out ? out + done : nullptr, std::min(end_ - pos_, n - done));
            if (copied > 0) {
                done += copied;
                continue;
            }
            // A run byte: the two top bits set, the count in the low six, the value next.
            const std::uint8_t count = buffer_[pos_++] & 63;
            if (pos_ == end_ && !refill())
                break;  // a run byte with no value ends the data
            value_ = buffer_[pos_++];
            run_ = count;
        }
        return done;
    }

    // Stores `count` bytes of `value` at `o`: a short run as 16 bytes, whose excess the next
    // tokens overwrite; false when a longer one does not fit before `outEnd`.
    static bool storeRun(std::uint8_t* o, const std::uint8_t* outEnd, std::uint8_t value,
                         std::size_t count) {
        if (count > 16) {
            if (count > static_cast<std::size_t>(outEnd - o))
                return false;
            std::memset(o, value, count);
        } else {
            const std::uint64_t pattern = value * 0x0101010101010101ull;
            std::memcpy(o, &pattern, 8);
            std::memcpy(o + 8, &pattern, 8);
        }
        return true;
    }

    // Decodes whole tokens while enough input and output are left, without a branch per
    // literal byte: every token stores 16 bytes of its value and advances by its count; what
    // lies past the count is overwritten by the next tokens, or zeroed by decode().
    std::size_t fastTokens(std::uint8_t* out, std::size_t n) {
        const std::uint8_t* in = buffer_.get() + pos_;
        const std::uint8_t* const inEnd = buffer_.get() + end_;
        std::uint8_t* o = out;
        std::uint8_t* const outEnd = out + n;
#if VEPRON_PCX_SHUFFLES
        if (useShuffles)
            shuffleBlocks(in, inEnd, o, outEnd);
#endif
#if defined(__SSE2__)
        // 64 input bytes at a time, starting at a token: the bytes with both top bits set are
        // found at once, and of those the run bytes (see runBytesOf()). Only the bit mask is walked
        // from run to run, so the literals between runs are copied 16 bytes a store without looking
        // at them. 128 bytes of room cover up to 63 literals stored 16 at a time and one run.
        while (outEnd - o >= 128 && inEnd - in >= 80) {
            std::uint64_t runBytes = runBytesOf(topBitsSet(in));
            std::size_t from = 0;
            bool full = false;
            while (runBytes != 0) {
                if (outEnd - o < 128) {
                    full = true;
                    break;
                }
                const auto at = static_cast<std::size_t>(std::countr_zero(runBytes));
                copy16s(o, in + from, at - from);
                o += at - from;
                const std::size_t count = in[at] & 63;
                const __m128i pattern = _mm_set1_epi8(static_cast<char>(in[at + 1]));
                auto* run = reinterpret_cast<__m128i*>(o);
                _mm_storeu_si128(run, pattern);
                if (count > 16) {
                    _mm_storeu_si128(run + 1, pattern);
                    _mm_storeu_si128(run + 2, pattern);
                    _mm_storeu_si128(run + 3, pattern);
                }
                o += count;
                from = at + 2;
                runBytes &= runBytes - 1;
            }
            if (full || outEnd - o < 128) {
                in += from;
                break;
            }
            if (from < 64) {
                copy16s(o, in + from, 64 - from);
                o += 64 - from;
                from = 64;
            }
            in += from;
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            // Eight input bytes at a time: the literals before the first run byte in one
            // step, then that run. 24 bytes of room cover 7 literals and a 16-byte run store.
            while (outEnd - o >= 24 && inEnd - in >= 9) {
                std::uint64_t w;
                std::memcpy(&w, in, 8);
                std::memcpy(o, &w, 8);
                const std::uint64_t runBytes = w & (w << 1) & 0x8080808080808080ull;
                if (runBytes == 0) {
                    in += 8;
                    o += 8;
                    continue;
                }
                const auto literals = static_cast<std::size_t>(std::countr_zero(runBytes)) / 8;
                in += literals;
                o += literals;
                const std::size_t count = in[0] & 63;
                const std::uint8_t value = in[1];
                if (!storeRun(o, outEnd, value, count))
                    break;
                o += count;
                in += 2;
            }
        }
        while (outEnd - o >= 16 && inEnd - in >= 2) {
            const unsigned b = in[0];
            const unsigned run = (b + 0x40) >> 8;  // 1 for a run byte (both top bits set)
            const std::size_t count = 1 + run * ((b & 63) - 1);
            const std::uint8_t value = in[run];
            if (!storeRun(o, outEnd, value, count))
                break;
            o += count;
            in += 1 + run;
        }
        pos_ = static_cast<std::size_t>(in - buffer_.get());
        return static_cast<std::size_t>(o - out);
    }

#if VEPRON_PCX_SHUFFLES
    // The block step with byte shuffles. Runs of one and two (most runs of photographs and
    // noise: a literal byte with both top bits set must be written as a run of one) need no
    // store of their own: a run of two is its value twice in the place of its two bytes, a run
    // of one is its value with the run byte dropped. So of each 64 input bytes the run bytes of
    // twos become their values, the kept bytes are gathered eight at a time with a shuffle, and
    // only longer runs (and a run byte in the block's last place, whose value is in the next
    // block) are stored as runs, where they fall between the gathered bytes.
    __attribute__((target("avx2,popcnt,bmi"))) static void shuffleBlocks(const std::uint8_t*& inRef,
                                                                         const std::uint8_t* inEnd,
                                                                         std::uint8_t*& outRef,
                                                                         std::uint8_t* outEnd) {
        const std::uint8_t* in = inRef;
        std::uint8_t* o = outRef;
        const __m128i upperHalf = _mm_set1_epi8(8);
        // Before each stored run: room for it (64 bytes at most) and for the rest of the block's
        // gathered bytes (64, plus the 8 each gather may touch past them). 80 bytes of input
        // cover the block, a last run's value and the loads one byte further on.
        constexpr std::ptrdiff_t kRoom = 64 + 64 + 8;
        while (outEnd - o >= kRoom && inEnd - in >= 80) {
            const __m256i top = _mm256_set1_epi8(static_cast<char>(0xC0));
            const __m256i runOfOne = _mm256_set1_epi8(static_cast<char>(0xC1));
            const __m256i runOfTwo = _mm256_set1_epi8(static_cast<char>(0xC2));
            __m256i halves[2];
            std::uint64_t topSet = 0, ones = 0, twos = 0;
            for (int k = 0; k < 2; ++k) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * k));
                halves[k] = v;
                const int shift = 32 * k;
                topSet |= bitsOf(_mm256_cmpeq_epi8(_mm256_and_si256(v, top), top)) << shift;
                ones |= bitsOf(_mm256_cmpeq_epi8(v, runOfOne)) << shift;
                twos |= bitsOf(_mm256_cmpeq_epi8(v, runOfTwo)) << shift;
            }
            const std::uint64_t runs = runBytesOf(topSet);
            ones &= runs;
            twos &= runs;
            const std::uint64_t stored = (runs & ~(ones | twos)) | (runs & (1ull << 63));
            __m128i bytes[4];
            for (int k = 0; k < 2; ++k) {
                const __m256i next =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * k + 1));
                const __m256i two = byteMask(static_cast<std::uint32_t>(twos >> (32 * k)));
                const __m256i v = _mm256_blendv_epi8(halves[k], next, two);
                bytes[2 * k] = _mm256_castsi256_si128(v);
                bytes[2 * k + 1] = _mm256_extracti128_si256(v, 1);
            }
            // Neither byte of a stored run is gathered.
            const std::uint64_t keep = ~ones & ~stored & ~(stored << 1);
            bool full = false;
            std::size_t consumed = 64;
#pragma GCC unroll 8
            for (unsigned g = 0; g < 8; ++g) {
                if (full)
                    break;
                const __m128i block = bytes[g / 2];
                const __m128i half = g % 2 == 0 ? _mm_setzero_si128() : upperHalf;
                auto bits = static_cast<unsigned>(keep >> (8 * g)) & 0xFF;
                for (auto runsHere = static_cast<unsigned>(stored >> (8 * g)) & 0xFF; runsHere != 0;
                     runsHere &= runsHere - 1) {
                    const auto at = static_cast<unsigned>(std::countr_zero(runsHere));
                    const unsigned before = bits & ((1u << at) - 1);
                    gather(block, half, before, o);
                    if (outEnd - o < kRoom) {
                        // Stop at this run: the bytes before it in the block are done.
                        consumed = 8 * g + at;
                        full = true;
                        break;
                    }
                    bits &= ~before;
                    const std::uint8_t* token = in + 8 * g + at;
                    const __m128i pattern = _mm_set1_epi8(static_cast<char>(token[1]));
                    auto* run = reinterpret_cast<__m128i*>(o);
                    _mm_storeu_si128(run, pattern);
                    const std::size_t count = token[0] & 63;
                    if (count > 16) {
                        _mm_storeu_si128(run + 1, pattern);
                        _mm_storeu_si128(run + 2, pattern);
                        _mm_storeu_si128(run + 3, pattern);
                    }
                    o += count;
                }
                if (!full)
                    gather(block, half, bits, o);
            }
            if (!full && (stored >> 63) != 0)
                consumed = 65;
            in += consumed;
            if (full)
                break;
        }
        inRef = in;
        outRef = o;
    }

    // Stores the bytes of `block` picked by `which` (bit i for byte i of its low eight, or of
    // its high eight with `half` 8) at `out`, touching 8 bytes, and moves `out` past them.
    __attribute__((target("avx2,popcnt,bmi"))) static void gather(__m128i block, __m128i half,
                                                                  unsigned which,
                                                                  std::uint8_t*& out) {
        const __m128i indices = _mm_add_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kGatherIndices[which])), half);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(block, indices));
        out += _mm_popcnt_u32(which);
    }

    // Bit i set where byte i of `set` is.
    __attribute__((target("avx2"))) static std::uint64_t bitsOf(__m256i set) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(set));
    }

    // 0xFF in byte i where bit i of `bits` is set.
    __attribute__((target("avx2"))) static __m256i byteMask(std::uint32_t bits) {
        const __m256i spread = _mm256_shuffle_epi8(
            _mm256_set1_epi32(static_cast<int>(bits)),
            _mm256_set_epi64x(0x0303030303030303, 0x0202020202020202, 0x0101010101010101, 0));
        const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
    }
#endif

#if defined(__SSE2__)
    // Bit i set where in[i], i < 64, has both top bits set.
    static std::uint64_t topBitsSet(const std::uint8_t* in) {
        const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
            const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(v, top), top);
            mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(set))} << (16 * k);
        }
        return mask;
    }
    // Of the bytes with both top bits set, the run bytes, given that bit 0 starts a token: in
    // each stretch of such bytes a run byte and its value alternate, from the stretch's first
    // byte (the byte before it ends a token). Adding a stretch's first bit to the mask carries
    // through the stretch and clears it, which sorts stretches by the parity of their start.
    static std::uint64_t runBytesOf(std::uint64_t top) {
        constexpr std::uint64_t kEven = 0x5555555555555555ull;
        const std::uint64_t starts = top & ~(top << 1);
        const std::uint64_t fromOdd = (top + (starts & kEven)) & top;
        const std::uint64_t fromEven = top & ~fromOdd;
        return (fromEven & kEven) | (fromOdd & ~kEven);
    }
    // Copies n bytes, n <= 64, in 16-byte stores: up to 15 bytes past both ends are touched.
    static void copy16s(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
        for (std::size_t k = 16; k < n; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
    }
#endif

    // Copies the bytes before the next run byte, at most n; answers how many.
    template <bool kWrite>
    std::size_t copyLiterals(std::uint8_t* out, std::size_t n) {
        const std::uint8_t* src = buffer_.get() + pos_;
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 8 <= n; i += 8) {
                std::uint64_t w;
                std::memcpy(&w, src + i, 8);
                const std::uint64_t runBytes = w & (w << 1) & 0x8080808080808080ull;
                if (runBytes != 0) {
                    const auto k = static_cast<std::size_t>(std::countr_zero(runBytes)) / 8;
                    if constexpr (kWrite)
                        std::memcpy(out + i, src + i, k);
                    i += k;
                    pos_ += i;
                    return i;
                }
                if constexpr (kWrite)
                    std::memcpy(out + i, &w, 8);
            }
        }
        const std::size_t head = i;
        while (i < n && src[i] < 0xC0)
            ++i;
        if constexpr (kWrite)
            std::memcpy(out + head, src + head, i - head);
        pos_ += i;
        return i;
    }

    Stream& stream_;
    std::uint64_t left_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    unsigned run_ = 0;
    std::uint8_t value_ = 0;
    bool ended_ = false;
};

// For a byte of one bit plane: its eight pixels' bits placed at the lowest bit of their nibble
// in four packed 4-bit bytes (first pixel in the high nibble), as a little-endian word.
constexpr std::array<std::uint32_t, 256> makeNibbleSpread() {
    std::array<std::uint32_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint32_t w = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (b & (0x80u >> i))
                w |= 1u << (8 * (i / 2) + (i % 2 == 0 ? 4 : 0));
        }
        t[b] = w;
    }
    return t;
}
constexpr std::array<std::uint32_t, 256> kNibbleSpread = makeNibbleSpread();

// The decoders below write every byte of the rows they reach, padding included, and answer
// how many rows that is; the rows after them are cleared by the caller. So the picture needs
// no clearing before the decoding.
void clearRowsFrom(gfx::Dib& dib, int y) {
    for (; y < dib.height(); ++y)
        std::memset(dib.rowFromTop(y), 0, dib.stride());
}

int decodeOnePlane(RunLengthSource& src, gfx::Dib& dib, std::size_t bytesPerLine) {
    // Bytes past the row's length are dropped; bytes a short line does not give are 0.
    const std::size_t copy = std::min(bytesPerLine, dib.stride());
    int y = 0;
    for (; y < dib.height() && !src.exhausted(); ++y) {
        std::uint8_t* row = dib.rowFromTop(y);
        src.decode(row, copy);
        std::memset(row + copy, 0, dib.stride() - copy);
        src.skip(bytesPerLine - copy);
    }
    return y;
}

int decodePlanar16(RunLengthSource& src, gfx::Dib& dib, std::size_t bytesPerLine) {
    const auto width = static_cast<std::size_t>(dib.width());
    const std::size_t groups = (width + 7) / 8;
    const std::size_t pitch = std::max(bytesPerLine, groups);
    std::vector<std::uint8_t> line(4 * pitch);
    // Bits of the last group's plane bytes that lie past the width.
    const auto lastMask = static_cast<std::uint8_t>(width % 8 ? 0xFF00u >> (width % 8) : 0xFF);
    int y = 0;
    for (; y < dib.height() && !src.exhausted(); ++y) {
        for (std::size_t p = 0; p < 4; ++p)
            src.decode(line.data() + p * pitch, bytesPerLine);
        const std::uint8_t* p0 = line.data();
        const std::uint8_t* p1 = p0 + pitch;
        const std::uint8_t* p2 = p1 + pitch;
        const std::uint8_t* p3 = p2 + pitch;
        std::uint8_t* row = dib.rowFromTop(y);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::uint8_t mask = g + 1 == groups ? lastMask : 0xFF;
            const std::uint32_t w =
                kNibbleSpread[p0[g] & mask] | (kNibbleSpread[p1[g] & mask] << 1) |
                (kNibbleSpread[p2[g] & mask] << 2) | (kNibbleSpread[p3[g] & mask] << 3);
            std::memcpy(row + 4 * g, &w, 4);  // the stride is 4 x groups
        }
    }
    return y;
}

// The three planes of a true-colour line, each `pitch` bytes from the last; the bytes a short
// line does not give stay as they are (0). Planes that lie back to back are one stretch of the
// data.
void decodeLinePlanes(RunLengthSource& src, std::uint8_t* line, std::size_t pitch,
                      std::size_t bytesPerLine) {
    if (pitch == bytesPerLine) {
        src.decode(line, 3 * pitch);
        return;
    }
    for (std::size_t p = 0; p < 3; ++p)
        src.decode(line + p * pitch, bytesPerLine);
}

// Interleaves a line's red, green and blue planes into blue, green, red pixels: one pass
// over the three planes, whole words stored, no per-pixel checks inside the loops.
void interleaveTrueColour(const std::uint8_t* red, const std::uint8_t* green,
                          const std::uint8_t* blue, std::uint8_t* row, std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step, four per 16-byte store; each store's last 4 bytes are rewritten
    // by the next, so the loop stops with room for them.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i high = _mm_set_epi32(0xFFFF, 0xFF000000, 0xFFFF, 0xFF000000);
    const __m128i firstSix = _mm_set_epi32(0, 0, 0xFFFF, -1);
    for (; x + 18 <= width; x += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x));
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i rLo = _mm_unpacklo_epi8(r, zero), rHi = _mm_unpackhi_epi8(r, zero);
        const __m128i quads[4] = {_mm_unpacklo_epi16(bgLo, rLo), _mm_unpackhi_epi16(bgLo, rLo),
                                  _mm_unpacklo_epi16(bgHi, rHi), _mm_unpackhi_epi16(bgHi, rHi)};
        for (int q = 0; q < 4; ++q) {
            // Two 0RGB words per 64-bit half become six bytes, then both halves twelve.
            const __m128i v = quads[q];
            const __m128i six =
                _mm_or_si128(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi64(v, 8), high));
            const __m128i twelve = _mm_or_si128(_mm_and_si128(six, firstSix),
                                                _mm_srli_si128(_mm_andnot_si128(firstSix, six), 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * (x + 4 * q)), twelve);
        }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Two pixels per 8-byte store; the 2 bytes past them are rewritten by the next.
        for (; x + 3 <= width; x += 2) {
            const std::uint64_t w = std::uint64_t{blue[x]} | std::uint64_t{green[x]} << 8 |
                                    std::uint64_t{red[x]} << 16 | std::uint64_t{blue[x + 1]} << 24 |
                                    std::uint64_t{green[x + 1]} << 32 |
                                    std::uint64_t{red[x + 1]} << 40;
            std::memcpy(row + 3 * x, &w, 8);
        }
    }
    for (; x < width; ++x) {
        row[3 * x] = blue[x];
        row[3 * x + 1] = green[x];
        row[3 * x + 2] = red[x];
    }
}

int decodeTrueColour(RunLengthSource& src, gfx::Dib& dib, std::size_t bytesPerLine) {
    const auto width = static_cast<std::size_t>(dib.width());
    const std::size_t pitch = std::max(bytesPerLine, width);
    std::vector<std::uint8_t> line(3 * pitch);
    int y = 0;
    for (; y < dib.height() && !src.exhausted(); ++y) {
        decodeLinePlanes(src, line.data(), pitch, bytesPerLine);
        const std::uint8_t* red = line.data();
        std::uint8_t* row = dib.rowFromTop(y);
        interleaveTrueColour(red, red + pitch, red + 2 * pitch, row, width);
        std::memset(row + 3 * width, 0, dib.stride() - 3 * width);
    }
    return y;
}

// The 8-bit picture straight into the screen picture: each line decoded as decodeOnePlane()
// gives it, then through the palette into the row; rows past the data are index 0.
void decodeIndexedToScreen(RunLengthSource& src, gfx::Bitmap& screen, std::size_t bytesPerLine,
                           const std::array<std::uint32_t, 256>& words) {
    const auto width = static_cast<std::size_t>(screen.width());
    std::vector<std::uint8_t> line(std::max(bytesPerLine, width));
    int y = 0;
    for (; y < screen.height() && !src.exhausted(); ++y) {
        src.decode(line.data(), bytesPerLine);
        gfx::screenRowFromIndices(line.data(), screen.row(y), width, words);
    }
    for (; y < screen.height(); ++y)
        std::fill_n(screen.row(y), width, words[0]);
}

// A line's red, green and blue planes as screen words 0x00RRGGBB.
void interleaveToScreen(const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::uint32_t* row, std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x));
        const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        const __m128i rLo = _mm_unpacklo_epi8(r, zero), rHi = _mm_unpackhi_epi8(r, zero);
        auto* out = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLo, rLo));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLo, rLo));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHi, rHi));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHi, rHi));
    }
#endif
    for (; x < width; ++x)
        row[x] = std::uint32_t{red[x]} << 16 | std::uint32_t{green[x]} << 8 | blue[x];
}

void decodeTrueColourToScreen(RunLengthSource& src, gfx::Bitmap& screen, std::size_t bytesPerLine) {
    const auto width = static_cast<std::size_t>(screen.width());
    const std::size_t pitch = std::max(bytesPerLine, width);
    std::vector<std::uint8_t> line(3 * pitch);
    int y = 0;
    for (; y < screen.height() && !src.exhausted(); ++y) {
        decodeLinePlanes(src, line.data(), pitch, bytesPerLine);
        const std::uint8_t* red = line.data();
        interleaveToScreen(red, red + pitch, red + 2 * pitch, screen.row(y), width);
    }
    for (; y < screen.height(); ++y)
        std::fill_n(screen.row(y), width, 0u);
}

void readTailPalette(Stream& stream, std::uint8_t version, std::array<std::uint32_t, 256>& table) {
    const std::uint64_t size = stream.size();
    std::uint8_t marker = 0;
    if (size > kTailPaletteSize) {
        stream.seek(size - kTailPaletteSize - 1);
        stream.read({&marker, 1});
    }
    const bool sixBit = marker == static_cast<std::uint8_t>(TailMarker::SixBit);
    const bool eightBit = marker == static_cast<std::uint8_t>(TailMarker::EightBit);
    if ((version != 2 && version != 5) || !(sixBit || eightBit))
        return;
    std::array<std::uint8_t, kTailPaletteSize> bytes{};
    stream.read(bytes);
    // Six-bit palettes are scaled by 4; the eight-bit result keeps only the low bits.
    const int scale = sixBit ? 4 : 1;
    for (std::size_t i = 0; i < 256; ++i) {
        table[i] = tableEntry(static_cast<std::uint8_t>(bytes[3 * i] * scale),
                              static_cast<std::uint8_t>(bytes[3 * i + 1] * scale),
                              static_cast<std::uint8_t>(bytes[3 * i + 2] * scale));
    }
}

}  // namespace

bool PcxDecoder::useBlockStep(BlockStep step) {
#if VEPRON_PCX_SHUFFLES
    if (step == BlockStep::Shuffles && !shufflesAvailable())
        return false;
    useShuffles = step == BlockStep::Shuffles;
    return true;
#else
    return step == BlockStep::Compares;
#endif
}

std::uint64_t PcxDecoder::pictureLimit(std::uint64_t streamSize) {
    const std::uint64_t byFile = streamSize > gfx::Dib::kMaxPixelBytes / kExpansionLimit
                                     ? gfx::Dib::kMaxPixelBytes
                                     : streamSize * kExpansionLimit;
    return std::min(gfx::Dib::kMaxPixelBytes, std::max(kMinPictureLimit, byFile));
}

ReadResult PcxDecoder::readFromStream(Stream& stream, Window window) {
    return read(stream, window, nullptr);
}

Decoded<gfx::Bitmap> PcxDecoder::readToScreen(Stream& stream, Window window) {
    PcxDecoder decoder;
    gfx::Bitmap screen;
    if (const ReadResult r = decoder.read(stream, window, &screen); !r)
        return r.error;
    if (decoder.picture())
        return decoder.picture()->toBitmap(window.width, window.height);
    return screen;
}

ReadResult PcxDecoder::read(Stream& stream, Window window, gfx::Bitmap* screen) {
    const std::uint64_t start = stream.position();
    picture_.reset();
    auto refuse = [&](ReadError why) {
        stream.seek(start);
        picture_.reset();
        if (screen)
            *screen = gfx::Bitmap();
        return ReadResult{why};
    };

    std::array<std::uint8_t, kHeaderSize> headerBytes{};
    const std::size_t got = stream.read(headerBytes);
    if (got > 0 && headerBytes[0] != kManufacturer)
        return refuse(ReadError::Unreadable);
    if (got < kHeaderSize)
        return refuse(ReadError::ShortHeader);
    const Header h = parseHeader(headerBytes);
    const std::optional<Variant> variant = variantOf(h);
    if (!variant)
        return refuse(ReadError::UnsupportedLayout);
    if (h.xMax < h.xMin || h.yMax < h.yMin || h.bytesPerLine == 0)
        return refuse(ReadError::Unreadable);

    const std::uint32_t width = std::uint32_t{h.xMax} - h.xMin + 1;
    const std::uint32_t height = std::uint32_t{h.yMax} - h.yMin + 1;
    const std::uint64_t decodedSize = std::uint64_t{h.planes} * h.bytesPerLine * height;
    const int bits = dibBitsOf(*variant);
    // Only the window's rows are decoded, and of each line only the bytes its columns need;
    // the data after the last of those rows is not read.
    const int heldWidth = window.clipWidth(width);
    const int heldHeight = window.clipHeight(height);
    const std::uint64_t limit = pictureLimit(stream.size());
    if (gfx::rowStride(static_cast<std::uint64_t>(heldWidth), bits) * heldHeight > limit)
        return refuse(ReadError::TooLarge);

    const bool direct = screen && window.width > 0 && window.height > 0 &&
                        (*variant == Variant::Indexed256 || *variant == Variant::TrueColour);
    if (direct) {
        // Refused where the picture could not be made either (the sizes both can hold agree).
        *screen = gfx::Bitmap::unfilled(heldWidth, heldHeight);
        if (screen->empty())
            return refuse(ReadError::OutOfMemory);
        std::array<std::uint32_t, 256> words{};
        if (*variant == Variant::Indexed256) {
            const std::uint64_t dataStart = stream.position();
            readTailPalette(stream, h.version, words);
            stream.seek(dataStart);
        }
        RunLengthSource src(stream, std::min(stream.remaining(), 2 * decodedSize));
        if (*variant == Variant::Indexed256)
            decodeIndexedToScreen(src, *screen, h.bytesPerLine, words);
        else
            decodeTrueColourToScreen(src, *screen, h.bytesPerLine);
        return {};
    }

    gfx::InfoHeader info;
    info.width = heldWidth;
    info.height = -heldHeight;
    info.bitCount = static_cast<std::uint16_t>(bits);
    gfx::Dib dib;
    if (!dib.create(info, limit, gfx::Dib::Contents::Undefined))
        return refuse(ReadError::OutOfMemory);

    RunLengthSource src(stream, std::min(stream.remaining(), 2 * decodedSize));
    int rows = 0;
    switch (*variant) {
        case Variant::Mono:
        case Variant::Packed16:
        case Variant::Indexed256:
            rows = decodeOnePlane(src, dib, h.bytesPerLine);
            break;
        case Variant::Planar16:
            rows = decodePlanar16(src, dib, h.bytesPerLine);
            break;
        case Variant::TrueColour:
            rows = decodeTrueColour(src, dib, h.bytesPerLine);
            break;
    }
    clearRowsFrom(dib, rows);

    if (*variant == Variant::Indexed256) {
        dib.header().clrUsed = 256;
        readTailPalette(stream, h.version, dib.table());
    } else if (*variant != Variant::TrueColour) {
        const std::size_t entries = *variant == Variant::Mono ? 2 : 16;
        dib.header().clrUsed = static_cast<std::uint32_t>(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* c = headerBytes.data() + kHeaderPaletteOffset + 3 * i;
            dib.table()[i] = tableEntry(c[0], c[1], c[2]);
        }
    }
    picture_ = std::move(dib);
    return {};
}

ReadResult PcxDecoder::readFromFile(const std::string& path, Window window) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok()) {
        picture_.reset();
        return ReadResult{ReadError::CannotOpen};
    }
    return readFromStream(file, window);
}

}  // namespace formats
