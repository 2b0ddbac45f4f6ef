// Entry of the test programs that drive real windows: they run headless on the offscreen
// platform unless the caller chose another one.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "ui/Application.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
