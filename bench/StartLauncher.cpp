// The program's own start, as its entry runs it with no argument, up to the first paint of the
// launcher window; then the process ends.

#include <memory>

#include "app/MainWindow.h"
#include "bench/FirstPaint.h"
#include "core/Delivery.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    ui::Application application(argc, argv);
    core::setDelivery(false);
    auto window = std::make_unique<app::MainWindow>();
    bench_support::FirstPaintQuit quit(window->form().widget());
    window->start();
    const int code = application.run();
    window.reset();
    return code;
}
