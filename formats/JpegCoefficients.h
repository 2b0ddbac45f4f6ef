#pragma once

// libjpeg's whole-image coefficient buffers, kept only where a window needs them. Internal to
// the JPEG reader; the includer has included jpeglib.h.
#include <cstdint>

namespace formats::jpeg {

// One component's coefficient blocks. Every coefficient is kept for the blocks of the top-left
// part a window's pixels depend on; every other block keeps only which of its coefficients are
// not zero, which is all a later scan of a Huffman-coded file looks at when it refines them.
struct CompactArray {
    JDIMENSION rows = 0, cols = 0, maxAccess = 0;
    JDIMENSION realRows = 0, realCols = 0;
    JBLOCK* real = nullptr;          // realRows x realCols
    std::uint64_t* masks = nullptr;  // rows x cols; bit k: coefficient k is not zero
    bool* coded = nullptr;  // rows: whether the row has any mask not 0 outside the real part
    JBLOCKARRAY loadedRows = nullptr;  // maxAccess rows of cols blocks, as libjpeg sees them
    JDIMENSION first = 0, count = 0;   // the rows loaded
    bool dirty = false;
};

struct CoefficientStore {
    // The pixels, from the top-left corner, whose values must be those of a full decode.
    JDIMENSION pixelCols = 0, pixelRows = 0;
    // The most bytes the arrays may take.
    std::uint64_t limit = 0;
    std::uint64_t bytes = 0;
    int requested = 0;
    CompactArray arrays[MAX_COMPONENTS];
    // libjpeg's own, for an array that compact would make no smaller.
    jvirt_barray_ptr (*request)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION,
                                JDIMENSION) = nullptr;
    JBLOCKARRAY(*access)
    (j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean) = nullptr;
};

// Makes libjpeg's whole-image block arrays of `cinfo` compact ones held in `store`, for a file
// of several Huffman-coded scans; call after jpeg_read_header. A request beyond store.limit
// fails as libjpeg's own memory limit does (JERR_NO_BACKING_STORE).
void keepWindowCoefficients(j_decompress_ptr cinfo, CoefficientStore* store);

}  // namespace formats::jpeg
