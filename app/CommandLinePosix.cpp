/*
 * Drops the program name, if argc counts one, before choosing.
 */
#include "app/CommandLine.h"

namespace app {

std::string typedFirstArgument(int argc, char** argv) {
    return firstArgument(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

}  // namespace app
