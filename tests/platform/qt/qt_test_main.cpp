// The main of every platform test program: Google Test runs inside the program's
// application object, on Qt's offscreen platform unless another one is asked for.
#include "platform/forms.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    duplora::TApplication app(argc, argv);
    app.SetTitle("Duplora");
    return RUN_ALL_TESTS();
}
