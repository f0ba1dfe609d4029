#pragma once

#include <QApplication>
#include <QTest>

// QTEST_MAIN for windows: a QApplication, as the program makes it (nothing is
// set up for the browser engine before it; the web views module does that
// when it is loaded).
#define QUILLMERE_GUI_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv) {                                                              \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
