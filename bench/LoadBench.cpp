// Loading into the editor's picture: the time and peak memory of each crafted hostile file,
// and the cost of loading the 256 x 220 corner of large files against decoding them whole.
//
//   bench_load            both tables
//   bench_load hostile    the hostile files only
//   bench_load corner     the large files only
//   bench_load progressive  progressive photos against baseline ones of the same picture
//
// Memory is measured in a fresh process per file (this program run again with "--one"): the
// peak resident size during the load, less the resident size just before it, after the
// process has made its own 256 x 220 picture.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/LoadPicture.h"
#include "formats/Pcx.h"
#include "testing/HostileFiles.h"
#include "testing/JpegEncode.h"

// main plays two roles: started with an internal flag and a path, the program does one load,
// prints one line and exits; otherwise it builds test files in a temporary directory and runs the
// chosen tables. Times in the corner and progressive tables come from alternating runs in this
// process, while memory figures come from inChild, which starts the program again and parses the
// line printed by one. Outcomes travel as plain integers through loadOnce, one, Measure and
// outcomeName, so those four must agree on the codes. Each table answers whether its goals were
// met, and main turns that into the exit status.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr formats::Window kEditor{256, 220};

// `field` must include the colon, as in "VmRSS:". The prefix match then ends just before the tab,
// n + 1 steps over it, and strtol skips the padding and stops at the unit. For "VmRSS:", n is 6
// and parsing starts at index 7. The answer is -1 when the field is absent.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0)
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

// One load into `picture`: the load path (the window only), or the whole file decoded and the
// corner taken, as the load path did before it read only the window. Answers the outcome.
int loadOnce(const char* path, bool full, gfx::Bitmap& picture) {
    if (!full)
        return static_cast<int>(formats::LoadPictureFile(path, kEditor).outcome);
    // The whole-file path picks the decoder by extension alone, and whatever is neither .bmp nor
    // .pcx goes to the JPEG reader. It answers 2 for a decoded file and 1 for a failed one, the
    // same codes that the tables test and outcomeName spells out.
    const std::string ext = formats::pictureExtension(path);
    if (ext == ".bmp") {
        gfx::Dib dib;
        const int outcome = formats::ReadBmpFromFile(dib, path) ? 2 : 1;
        picture = dib.toBitmap(kEditor.width, kEditor.height);
        return outcome;
    }
    if (ext == ".pcx") {
        formats::PcxDecoder d;
        // The picture is tested separately from the read result because it is dereferenced below;
        // the outcome depends on the read alone.
        const int outcome = d.readFromFile(path) ? 2 : 1;
        if (d.picture())
            picture = d.picture()->toBitmap(kEditor.width, kEditor.height);
        return outcome;
    }
    const auto dib = formats::readJpegFile(path);
    if (dib)
        picture = dib.picture.toBitmap(kEditor.width, kEditor.height);
    return dib ? 2 : 1;
}

// In the fresh process: one load into the editor's largest picture. Prints the seconds, the
// peak growth in KiB and the outcome.
int one(const char* path, bool full) {
    gfx::Bitmap picture(kEditor.width, kEditor.height, gfx::kWhite);
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts from here
    // Taken after the editor's picture exists and the peak has been reset, so neither the picture
    // nor process start-up counts as growth. Moving the load or the picture across this line would
    // change what the memory column means.
    const long before = statusKb("VmRSS:");
    const auto start = Clock::now();
    const int outcome = loadOnce(path, full, picture);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = statusKb("VmHWM:");
    // inChild parses exactly these three fields in this order, so the two formats must change
    // together. Growth is held at 0 or more, since the two readings are separate samples.
    std::printf("%.6f %ld %d\n", seconds, std::max(0L, peak - before), outcome);
    return 0;
}

struct Measure {
    double seconds = 0;
    double mib = 0;
    // -1 stands for a child that gave no usable result; the load itself answers 0 or more.
    int outcome = -1;
};

// Runs this program again on one file with the child's standard output sent into a pipe, reads
// until the child closes it, then collects the exit status. Failure to make the pipe or start the
// child ends the whole benchmark, whereas a child that dies is reported as an outcome.
Measure inChild(const char* self, const std::string& path, bool full = false) {
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {self, full ? "--full" : "--one", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        std::exit(1);
    ::close(fds[1]);
    // The parent's write end has to be closed before this loop, or read would never see end of
    // file and would block forever. At most 255 bytes are taken, so the zeroed buffer keeps its
    // terminator for sscanf.
    char buffer[256] = {};
    std::size_t got = 0;
    for (ssize_t n; (n = ::read(fds[0], buffer + got, sizeof buffer - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    Measure m;
    long kb = 0;
    // A child killed by a signal fails the first test, and one that exits without printing its
    // line fails the second, so both end as -1.
    if (!WIFEXITED(status) || std::sscanf(buffer, "%lf %ld %d", &m.seconds, &kb, &m.outcome) != 3)
        m.outcome = -1;
    m.mib = kb / 1024.0;
    return m;
}

const char* outcomeName(int outcome) {
    switch (outcome) {
        case 0:
            return "ignored";
        case 1:
            return "refused";
        case 2:
            return "loaded";
    }
    return "CRASHED";
}

bool hostileTable(const char* self, const fs::path& dir) {
    std::printf("\nHostile files loaded into a 256 x 220 picture (goal: < 0.5 s, < 64 MiB)\n\n");
    std::printf("| file | bytes | outcome | time | peak memory |\n|---|---|---|---|---|\n");
    bool met = true;
    double worstTime = 0, worstMib = 0;
    for (const hostile::File& f : hostile::files()) {
        const fs::path path = dir / f.name;
        if (!hostile::write(f, path.string()))
            std::exit(1);
        const Measure m = inChild(self, path.string());
        fs::remove(path);
        // Refusing a hostile file is as good as loading it, so outcomes 1 and 2 pass. An ignored
        // file (0) or a crash (-1) misses the goal however quick it was.
        const bool ok = m.outcome > 0 && m.seconds < 0.5 && m.mib < 64;
        met = met && ok;
        worstTime = std::max(worstTime, m.seconds);
        worstMib = std::max(worstMib, m.mib);
        std::printf(
            "| %s | %llu | %s | %.1f ms | %.1f MiB |%s\n", f.name.c_str(),
            static_cast<unsigned long long>(std::max<std::uint64_t>(f.bytes.size(), f.length)),
            outcomeName(m.outcome), m.seconds * 1e3, m.mib, ok ? "" : " ABOVE GOAL");
    }
    std::printf("\nslowest %.1f ms, largest %.1f MiB: %s\n", worstTime * 1e3, worstMib,
                met ? "every file within the goal" : "SOME FILES ABOVE THE GOAL");
    return met;
}

// Large test pictures: smooth gradients with some noise, as photographs have.
std::uint8_t sample(int x, int y, int c) {
    // The shift keeps the top 3 bits of a 32-bit hash, so noise runs from 0 to 7 and depends only
    // on x and y. For x = 160, y = 48, c = 1 the result is 10 + 2 + 85 = 97 plus that noise. Being
    // a pure function of its arguments, it gives the same picture to each format and to both JPEG
    // variants.
    const unsigned noise = (static_cast<unsigned>(x) * 2654435761u ^ y * 40503u) >> 29;
    return static_cast<std::uint8_t>((x / 16 + y / 24 + c * 85 + noise) & 0xFF);
}

std::vector<std::uint8_t> bmp(int w, int h, int bits) {
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes, and (120 +
    // 31) / 32 * 4 gives 16. Only 8 and 24 bits are handled by the table and pixel code below.
    const std::uint32_t stride = ((w * bits + 31) / 32) * 4;
    const std::uint32_t table = bits == 8 ? 1024 : 0;
    std::vector<std::uint8_t> b;
    // Appends the low n bytes of v, lowest first, as BMP stores its numbers.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    b = {'B', 'M'};
    put(14 + 40 + table + stride * h, 4);
    put(0, 4);
    // Offset of the pixels from the start of the file: 54 without a colour table, 1078 with the
    // 256 four-byte entries of an 8-bit picture.
    put(14 + 40 + table, 4);
    put(40, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(bits, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    // A grey ramp: the multiplication copies i into the three colour bytes and leaves the fourth
    // 0, so 0x80 becomes 0x808080.
    for (std::uint32_t i = 0; i < table / 4; ++i)
        put(i * 0x010101u, 4);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = b.size();
        b.resize(row + stride, 0);
        // A positive height means the bottom row is stored first, so file row 0 samples picture
        // row h - 1. The padding bytes keep the 0 from resize.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bits / 8; ++c)
                b[row + x * (bits / 8) + c] = sample(x, h - 1 - y, c);
    }
    return b;
}

std::vector<std::uint8_t> pcx(int w, int h, int planes) {
    std::vector<std::uint8_t> b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // The header holds the last column and row, not the size, low byte first: a width of 4096 is
    // stored as 4095, bytes 0xFF and 0x0F. The bytes-per-line field at 66 holds the full width
    // instead.
    b[8] = static_cast<std::uint8_t>(w - 1);
    b[9] = static_cast<std::uint8_t>((w - 1) >> 8);
    b[10] = static_cast<std::uint8_t>(h - 1);
    b[11] = static_cast<std::uint8_t>((h - 1) >> 8);
    b[65] = static_cast<std::uint8_t>(planes);
    b[66] = static_cast<std::uint8_t>(w);
    b[67] = static_cast<std::uint8_t>(w >> 8);
    for (int y = 0; y < h; ++y) {
        for (int p = 0; p < planes; ++p) {
            for (int x = 0; x < w;) {
                const std::uint8_t v = sample(x, y, p);
                int run = 1;
                // A run stops at 63 because the count has six bits, and at the line's end because
                // each plane of each line is encoded on its own.
                while (x + run < w && run < 63 && sample(x + run, y, p) == v)
                    ++run;
                // A byte with its top two bits set is read as a count, so a lone value of 0xC0 or
                // more needs a run of one. Three bytes of 0x20 become 0xC3 0x20, a single 0xC5
                // becomes 0xC1 0xC5, and a single 0x20 stays one byte.
                if (run > 1 || v >= 0xC0)
                    b.push_back(static_cast<std::uint8_t>(0xC0 | run));
                b.push_back(v);
                x += run;
            }
        }
    }
    // An 8-bit PCX carries its palette at the very end: the marker 12, then 768 bytes, here a grey
    // ramp.
    if (planes == 1) {
        b.push_back(12);
        for (int i = 0; i < 256; ++i)
            b.insert(b.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(i)});
    }
    return b;
}

bool cornerTable(const char* self, const fs::path& dir) {
    constexpr int kSide = 4096, kPairs = 15;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } files[] = {
        {"4096-24bit.bmp", bmp(kSide, kSide, 24)},
        {"4096-8bit.bmp", bmp(kSide, kSide, 8)},
        {"4096-8bit.pcx", pcx(kSide, kSide, 1)},
        {"4096-24bit.pcx", pcx(kSide, kSide, 3)},
        {"4096-baseline.jpg", hostile::encodeJpeg(kSide, kSide,
                                                  [](int y, JSAMPLE* row) {
                                                      for (int x = 0; x < kSide; ++x)
                                                          for (int c = 0; c < 3; ++c)
                                                              row[3 * x + c] = sample(x, y, c);
                                                  })},
    };
    std::printf(
        "\nThe 256 x 220 corner of a 4096 x 4096 file loaded into the editor's picture (A)\n"
        "against the whole file decoded and the corner taken (B), A B A B in this process, %d\n"
        "pairs; A's peak memory in fresh processes (goal: A / B <= 0.10, peak <= 8 MiB)\n\n",
        kPairs);
    std::printf(
        "| file | bytes | A (median) | B (median) | A / B (median of pairs) | A's peak memory |\n"
        "|---|---|---|---|---|---|\n");
    bool met = true;
    for (const auto& f : files) {
        const fs::path path = dir / f.name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the first load opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()),
                   static_cast<std::streamsize>(f.bytes.size()));
        gfx::Bitmap picture(kEditor.width, kEditor.height, gfx::kWhite);
        bool loaded = true;
        auto side = [&](bool full) {
            // `full` is captured by value because the returned action runs after side has
            // returned; the other captures outlive the comparison.
            return bench::whole([&, full] {
                // The load stands before `&& loaded` so that it still runs, and is timed, after an
                // earlier failure; one failure keeps the flag false.
                loaded = loadOnce(path.c_str(), full, picture) == 2 && loaded;
                bench::keep(picture.bits());
            });
        };
        const bench::Pairs p = bench::alternate(side(false), side(true), kPairs);
        double peak = 0;
        // The largest of five fresh processes counts, each using the windowed load. The first
        // failure ends the loop and turns the row into a failure.
        for (int i = 0; i < 5 && loaded; ++i) {
            const Measure m = inChild(self, path.string());
            loaded = m.outcome == 2;
            peak = std::max(peak, m.mib);
        }
        fs::remove(path);
        if (!loaded) {
            std::printf("| %s | failed to load |\n", f.name);
            met = false;
            continue;
        }
        // p.ratio is the median of the per-pair ratios, so it can differ from the quotient of the
        // two medians printed beside it.
        const bool ok = p.ratio <= 0.10 && peak <= 8;
        met = met && ok;
        std::printf("| %s | %zu | %s | %s | %.4f | %.2f MiB |%s\n", f.name, f.bytes.size(),
                    bench::showTime(p.a).c_str(), bench::showTime(p.b).c_str(), p.ratio, peak,
                    ok ? "" : " ABOVE GOAL");
    }
    return met;
}

// Photos of 12, 20 and 25 Mpx, each written from one picture as baseline and as progressive
// (libjpeg's own progression): the progressive corner load (A) against the baseline one (B),
// and A's peak memory in fresh processes. Both must give the same corner.
bool progressiveTable(const char* self, const fs::path& dir) {
    constexpr int kPairs = 9;
    const struct {
        const char* name;
        int width, height;
        bool fullChroma;
    } photos[] = {
        {"12 Mpx 4:4:4", 4000, 3000, true},
        {"20 Mpx 4:2:0", 5472, 3648, false},
        {"25 Mpx 4:2:0", 6144, 4096, false},
        {"25 Mpx 4:4:4", 6144, 4096, true},
    };
    std::printf(
        "\nThe 256 x 220 corner of a progressive photo loaded into the editor's picture (A)\n"
        "against the same picture written as baseline (B), A B A B in this process, %d pairs;\n"
        "A's peak memory in fresh processes (goal: A <= 0.5 s and <= 16 MiB, same corner)\n\n",
        kPairs);
    std::printf(
        "| photo | progressive bytes | baseline bytes | A (median) | B (median) | A / B (median of "
        "pairs) | A's peak memory | B's peak memory |\n|---|---|---|---|---|---|---|---|\n");
    bool met = true;
    for (const auto& photo : photos) {
        auto fill = [&](int y, JSAMPLE* row) {
            for (int x = 0; x < photo.width; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = sample(x, y, c);
        };
        const fs::path progressive = dir / "progressive.jpg", baseline = dir / "baseline.jpg";
        std::size_t sizes[2] = {};
        // Both files come from the same fill and chroma setting, so progression is the only
        // encoder option that differs. Slot 0 of sizes is the progressive file, matching the
        // column order.
        for (const bool p : {true, false}) {
            const auto bytes =
                hostile::encodeJpeg(photo.width, photo.height, fill,
                                    {.progressive = p, .fullChroma = photo.fullChroma});
            sizes[p ? 0 : 1] = bytes.size();
            std::ofstream(p ? progressive : baseline, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        gfx::Bitmap a(kEditor.width, kEditor.height, gfx::kWhite);
        gfx::Bitmap b(kEditor.width, kEditor.height, gfx::kWhite);
        bool loaded = true;
        // Both parameters refer to objects of the current loop pass, so the returned action can
        // use them after side has returned.
        auto side = [&](const fs::path& path, gfx::Bitmap& picture) {
            return bench::whole([&] {
                const auto got = formats::LoadPictureFile(path.string(), kEditor);
                loaded = loaded && got.outcome == formats::LoadedPicture::Outcome::Loaded;
                picture = got.picture;
                bench::keep(picture.bits());
            });
        };
        const bench::Pairs p = bench::alternate(side(progressive, a), side(baseline, b), kPairs);
        // Compares what the last run of each side left in its picture, so it has to follow the
        // timed runs. A failed load also makes it false.
        const bool same = loaded && a == b;
        double peakA = 0, peakB = 0;
        for (int i = 0; i < 3 && loaded; ++i) {
            const Measure ma = inChild(self, progressive.string());
            const Measure mb = inChild(self, baseline.string());
            loaded = ma.outcome == 2 && mb.outcome == 2;
            peakA = std::max(peakA, ma.mib);
            peakB = std::max(peakB, mb.mib);
        }
        fs::remove(progressive);
        fs::remove(baseline);
        if (!loaded) {
            std::printf("| %s | failed to load |\n", photo.name);
            met = false;
            continue;
        }
        // Only the progressive side has limits, in absolute time and memory; the ratio and the
        // baseline's peak are shown for comparison. Differing corners fail the row even when it is
        // fast enough.
        const bool ok = same && p.a <= 0.5 && peakA <= 16;
        met = met && ok;
        std::printf("| %s | %zu | %zu | %s | %s | %.1f | %.2f MiB | %.2f MiB |%s%s\n", photo.name,
                    sizes[0], sizes[1], bench::showTime(p.a).c_str(), bench::showTime(p.b).c_str(),
                    p.ratio, peakA, peakB, same ? "" : " CORNERS DIFFER", ok ? "" : " ABOVE GOAL");
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    // Child runs are handled before anything else, so they make no directory and start no table.
    // The third character tells the flags apart: 'o' in "--one", 'f' in "--full".
    if (argc == 3 && (std::strcmp(argv[1], "--one") == 0 || std::strcmp(argv[1], "--full") == 0))
        return one(argv[2], argv[1][2] == 'f');
    const std::string what = argc > 1 ? argv[1] : "";
    // The process id keeps runs at the same time from sharing files.
    const fs::path dir =
        fs::temp_directory_path() / ("vepron-bench-load-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The resolved path lets posix_spawn, which does not search PATH, find the program however it
    // was started.
    const std::string self = fs::canonical("/proc/self/exe").string();
    bool met = true;
    // The table is called before `&& met`, so it runs even when an earlier one missed its goal.
    if (what.empty() || what == "hostile")
        met = hostileTable(self.c_str(), dir) && met;
    if (what.empty() || what == "corner")
        met = cornerTable(self.c_str(), dir) && met;
    if (what.empty() || what == "progressive")
        met = progressiveTable(self.c_str(), dir) && met;
    fs::remove_all(dir);
    return met ? 0 : 1;
}
