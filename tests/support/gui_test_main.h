#pragma once

#include "bulletin/news_page.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN for windows that hold Qt WebEngine views: WebEngine needs shared
// OpenGL contexts, and the news view's address scheme, set before the
// application object exists.
#define QUILLMERE_GUI_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv) {                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        NewsPage::registerDocumentScheme();                                                        \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
