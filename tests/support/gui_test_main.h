#pragma once

#include <QApplication>
#include <QTest>

#include "ui/web_views.h"

// QTEST_MAIN for windows: a QApplication, as the program makes it (with what
// the browser engine needs asked before it).
#define QUILLMERE_GUI_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv) {                                                              \
        webviews::prepareApplication();                                                            \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
