#include <QGuiApplication>
#include <gtest/gtest.h>

// The end-to-end tests drive other processes; they need Qt's core and image
// classes but no display of their own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
