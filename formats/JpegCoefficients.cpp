/*
 * Swaps libjpeg's two block array functions for ones that hold a picture's coefficients in less
 * memory. requestArray() sets up a CompactArray for a component, or hands the request on to
 * libjpeg where that would save nothing. accessArray() then lends libjpeg a few full rows at a
 * time from a buffer: when other rows are asked for, storeRows() packs the held ones away if they
 * may have changed, and loadRows() unpacks the new ones. The CoefficientStore reached through
 * client_data carries the state between calls, so it has to outlive the decoding.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <jerror.h>
#include <jpeglib.h>

#include "formats/JpegCoefficients.h"

namespace formats::jpeg {

namespace {

constexpr JDIMENSION kAll = ~JDIMENSION{0};

// Rounds up without forming a + b - 1, which could wrap for a large `a`: 17 by 16 gives 1 + 1 = 2.
// `b` must not be 0.
JDIMENSION divideUp(JDIMENSION a, JDIMENSION b) {
    return a / b + (a % b != 0);
}

// Which coefficients of a block are not zero.
std::uint64_t nonZero(const JBLOCK& block) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
        // Each comparison gives 0 or -1 in 16 bits, which signed packing keeps as 0 or -1 in a
        // byte, with those of `a` first, so bit k still stands for coefficient k.
        const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        zeros |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(z))} << (16 * i);
    }
    return ~zeros;
#else
    std::uint64_t mask = 0;
    for (int k = 0; k < DCTSIZE2; ++k)
        mask |= std::uint64_t{block[k] != 0} << k;
    return mask;
#endif
}

// A block whose coefficients are 1 where `mask` says not zero: what a refining scan reads of
// it is the same as of the block it stands for.
void fromMask(JBLOCK& block, std::uint64_t mask) {
    std::memset(block, 0, sizeof(JBLOCK));
    // Each round clears the lowest set bit: 1010 in binary sets coefficient 1, then 1000 sets
    // coefficient 3. The loop ends at 0, for which __builtin_ctzll is undefined.
    for (; mask != 0; mask &= mask - 1)
        block[__builtin_ctzll(mask)] = 1;
}

// Whether `bytes` bytes from `p` are all zero.
bool allZero(const void* p, std::size_t bytes) {
    static const unsigned char zeros[4096] = {};
    const auto* at = static_cast<const unsigned char*>(p);
    for (std::size_t n; bytes > 0; at += n, bytes -= n) {
        n = bytes < sizeof zeros ? bytes : sizeof zeros;
        if (std::memcmp(at, zeros, n) != 0)
            return false;
    }
    // No bytes at all count as zero, as when the real part spans the whole row in storeRows().
    return true;
}

// Writes the held rows back. Outside the real part only the masks survive, so the values there are
// lost for good.
void storeRows(CompactArray& a) {
    for (JDIMENSION i = 0; i < a.count; ++i) {
        const JDIMENSION row = a.first + i;
        const JBLOCKROW blocks = a.loadedRows[i];
        JDIMENSION col = 0;
        if (row < a.realRows) {
            std::memcpy(a.real + std::size_t{row} * a.realCols, blocks,
                        sizeof(JBLOCK) * a.realCols);
            col = a.realCols;
        }
        std::uint64_t* masks = a.masks + std::size_t{row} * a.cols;
        // Rows of nothing but zeros, common in the scans of plain areas, in one step.
        a.coded[row] = !allZero(blocks + col, sizeof(JBLOCK) * (a.cols - col));
        if (!a.coded[row]) {
            std::memset(masks + col, 0, sizeof(std::uint64_t) * (a.cols - col));
            continue;
        }
        for (; col < a.cols; ++col)
            masks[col] = nonZero(blocks[col]);
    }
}

// Overwrites every held block, so changed rows must have gone through storeRows() first. The ones
// that fromMask() sets give the same mask when stored again.
void loadRows(CompactArray& a) {
    for (JDIMENSION i = 0; i < a.count; ++i) {
        const JDIMENSION row = a.first + i;
        const JBLOCKROW blocks = a.loadedRows[i];
        JDIMENSION col = 0;
        if (row < a.realRows) {
            std::memcpy(blocks, a.real + std::size_t{row} * a.realCols,
                        sizeof(JBLOCK) * a.realCols);
            col = a.realCols;
        }
        if (!a.coded[row]) {
            std::memset(blocks + col, 0, sizeof(JBLOCK) * (a.cols - col));
            continue;
        }
        const std::uint64_t* masks = a.masks + std::size_t{row} * a.cols;
        for (; col < a.cols; ++col)
            fromMask(blocks[col], masks[col]);
    }
}

// Counts the bytes of all components together, before allocating; ERREXIT does not return. The
// memory belongs to libjpeg's image pool and is released with it. It is zeroed because rows never
// stored must read as zero.
void* allocate(j_common_ptr cinfo, CoefficientStore& store, std::uint64_t bytes) {
    store.bytes += bytes;
    if (store.bytes > store.limit)
        ERREXIT(cinfo, JERR_NO_BACKING_STORE);
    void* p = (*cinfo->mem->alloc_large)(cinfo, JPOOL_IMAGE, static_cast<std::size_t>(bytes));
    std::memset(p, 0, static_cast<std::size_t>(bytes));
    return p;
}

extern "C" {

// libjpeg asks for one array a component, in the order of the components.
static jvirt_barray_ptr requestArray(j_common_ptr common, int pool, boolean preZero,
                                     JDIMENSION blocksPerRow, JDIMENSION rows,
                                     JDIMENSION maxAccess) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto& store = *static_cast<CoefficientStore*>(cinfo->client_data);
    if (store.requested >= cinfo->num_components || maxAccess == 0)
        ERREXIT(common, JERR_BAD_VIRTUAL_ACCESS);
    const jpeg_component_info& c = cinfo->comp_info[store.requested];
    CompactArray& a = store.arrays[store.requested++];
    a.rows = rows;
    a.cols = blocksPerRow;
    // Never more than `rows`, so that accessArray() can subtract it from `rows` without wrapping.
    a.maxAccess = maxAccess < rows ? maxAccess : rows;
    // The blocks the window's pixels depend on: its own iMCUs, one more iMCU column and two
    // more iMCU rows for upsampling and the rows decoded ahead, and two more blocks each way
    // for block smoothing.
    const JDIMENSION iMcuWidth = cinfo->max_h_samp_factor * cinfo->min_DCT_scaled_size;
    const JDIMENSION iMcuHeight = cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size;
    const JDIMENSION h = c.h_samp_factor, v = c.v_samp_factor;
    // For 100 pixel columns, iMCUs 16 pixels wide and h = 2, this is (7 + 1) * 2 + 2 = 18 blocks;
    // 100 pixel rows with v = 2 give (7 + 2) * 2 + 2 = 20.
    a.realCols =
        store.pixelCols == kAll ? a.cols : (divideUp(store.pixelCols, iMcuWidth) + 1) * h + 2;
    a.realRows = (divideUp(store.pixelRows, iMcuHeight) + 2) * v + 2;
    if (a.realCols > a.cols)
        a.realCols = a.cols;
    if (a.realRows > a.rows)
        a.realRows = a.rows;

    const std::uint64_t block = sizeof(JBLOCK);
    // The real blocks, the full rows lent to libjpeg, 8 bytes of mask a block and one flag a row.
    // The products are 64-bit so that large pictures do not wrap.
    const std::uint64_t compact =
        block * (std::uint64_t{a.realRows} * a.realCols + std::uint64_t{a.maxAccess} * a.cols) +
        std::uint64_t{sizeof(std::uint64_t)} * a.rows * a.cols + a.rows;
    if (compact >= block * a.rows * a.cols) {
        a.rows = 0;  // not one of ours
        return store.request(common, pool, preZero, blocksPerRow, rows, maxAccess);
    }
    a.real = static_cast<JBLOCK*>(allocate(common, store, block * a.realRows * a.realCols + block));
    a.masks = static_cast<std::uint64_t*>(
        allocate(common, store, std::uint64_t{sizeof(std::uint64_t)} * a.rows * a.cols + 8));
    a.coded = static_cast<bool*>(allocate(common, store, std::uint64_t{a.rows} + 1));
    auto* loaded =
        static_cast<JBLOCK*>(allocate(common, store, block * a.maxAccess * a.cols + block));
    a.loadedRows = static_cast<JBLOCKARRAY>(
        allocate(common, store, sizeof(JBLOCKROW) * std::uint64_t{a.maxAccess}));
    for (JDIMENSION i = 0; i < a.maxAccess; ++i)
        a.loadedRows[i] = loaded + std::size_t{i} * a.cols;
    a.first = 0;
    a.count = a.maxAccess;  // all zero, as stored
    // The handle is the address of the array inside the store, so the store must not move while
    // libjpeg holds it.
    return reinterpret_cast<jvirt_barray_ptr>(&a);
}

// The rows returned lie in one buffer per array, so they hold only until a later call moves that
// array to other rows.
static JBLOCKARRAY accessArray(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION startRow,
                               JDIMENSION numRows, boolean writable) {
    auto& store = *static_cast<CoefficientStore*>(cinfo->client_data);
    const auto at = reinterpret_cast<std::uintptr_t>(ptr);
    const auto arrays = reinterpret_cast<std::uintptr_t>(store.arrays);
    // A handle outside store.arrays came from libjpeg's own request function and goes back to its
    // access function.
    if (at < arrays || at >= arrays + sizeof store.arrays)
        return store.access(cinfo, ptr, startRow, numRows, writable);
    CompactArray& a = *reinterpret_cast<CompactArray*>(ptr);
    // startRow is checked against `rows` before the subtraction, which could wrap otherwise.
    if (numRows > a.maxAccess || startRow > a.rows || numRows > a.rows - startRow)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    if (startRow < a.first || startRow + numRows > a.first + a.count) {
        // This must come before `first` changes, since storeRows() finds the rows' places from it.
        if (a.dirty)
            storeRows(a);
        // As many rows from here on as are held, so that the next rows asked for are there.
        a.first = startRow + a.maxAccess <= a.rows ? startRow : a.rows - a.maxAccess;
        a.count = a.maxAccess;
        loadRows(a);
        a.dirty = false;
    }
    // The caller writes after this returns, so the mark stays through later read-only calls until
    // the rows are stored.
    a.dirty = a.dirty || writable;
    // With 100 rows, 8 of them held, and startRow 96, `first` became 92, so the answer starts at
    // loadedRows[4].
    return a.loadedRows + (startRow - a.first);
}
}

}  // namespace

// Call once for a `cinfo`, before the arrays are requested: a second call would save
// requestArray() as libjpeg's own, and it would then call itself. client_data is taken over and
// must not be used for anything else.
void keepWindowCoefficients(j_decompress_ptr cinfo, CoefficientStore* store) {
    cinfo->client_data = store;
    store->request = cinfo->mem->request_virt_barray;
    store->access = cinfo->mem->access_virt_barray;
    cinfo->mem->request_virt_barray = requestArray;
    cinfo->mem->access_virt_barray = accessArray;
}

}  // namespace formats::jpeg
