// Writes every hostile file into the folder given, for fuzz seeds and by-hand runs.
#include <cstdio>
#include <string>

#include "testing/HostileFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const hostile::File& f : hostile::files()) {
        if (!hostile::write(f, std::string(argv[1]) + "/" + f.name)) {
            std::fprintf(stderr, "cannot write %s\n", f.name.c_str());
            return 1;
        }
    }
    return 0;
}
