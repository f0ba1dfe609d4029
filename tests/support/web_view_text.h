#pragma once

#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

// What a web view shows as its document, once it has loaded. The answer may
// come after the wait has given up, so it lands in shared state.
inline QString documentText(QWebEngineView* view) {
    if (!view)
        return QStringLiteral("<no view>");
    struct Answer {
        QString text;
        bool given = false;
    };
    auto answer = std::make_shared<Answer>();
    view->page()->toPlainText([answer](const QString& plain) {
        answer->text = plain;
        answer->given = true;
    });
    if (!QTest::qWaitFor([&] { return answer->given; }, 5000))
        return QStringLiteral("<no answer>");
    return answer->text;
}
