#include <cstddef>
#include <cstdint>

#include "formats/Jpeg.h"
#include "fuzz/Touch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Large frames from tiny files only cost time here (libjpeg fills what is missing);
    // their limits have unit tests. Any frame header counts, wherever it is.
    for (std::size_t i = 0; i + 9 <= size; ++i) {
        const std::uint8_t m = data[i + 1];
        if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC)
            continue;
        const int height = data[i + 5] << 8 | data[i + 6];
        const int width = data[i + 7] << 8 | data[i + 8];
        if (std::int64_t{width} * height > fuzz::kMaxPixels)
            return 0;
    }
    if (const auto picture = formats::decodeJpeg({data, size}))
        fuzz::touch(*picture);
    return 0;
}
