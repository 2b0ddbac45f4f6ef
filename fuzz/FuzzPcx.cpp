#include <cstddef>
#include <cstdint>

#include "formats/Pcx.h"
#include "formats/Stream.h"
#include "fuzz/Touch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Large pictures from tiny files only cost time here; their limits have unit tests.
    if (size >= 12) {
        const int width = ((data[8] | data[9] << 8) - (data[4] | data[5] << 8)) + 1;
        const int height = ((data[10] | data[11] << 8) - (data[6] | data[7] << 8)) + 1;
        if (width > 0 && height > 0 && std::int64_t{width} * height > fuzz::kMaxPixels)
            return 0;
    }
    formats::MemoryStream stream(data, size);
    formats::PcxDecoder decoder;
    if (decoder.readFromStream(stream))
        fuzz::touch(*decoder.picture());
    return 0;
}
