// The yardstick for the launcher's start: a plain Qt window with one button, shown and painted
// once, then the process ends.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "bench/FirstPaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare");
    window.setGeometry(20, 105, 575, 410);
    QPushButton button("Button", &window);
    button.setGeometry(24, 385, 110, 30);
    bench_support::FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
