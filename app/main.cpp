#include "app/CommandLine.h"
#include "app/MainWindow.h"

int main(int argc, char** argv) {
    // Qt takes its own options (-reverse, -style ...) out of argv; the rule looks at the command
    // line as the user typed it.
    return app::runProgram(argc, argv, app::typedFirstArgument(argc, argv));
}
