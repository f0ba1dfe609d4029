// Asks one echo the way the program's window does
// (SystemDesktopServices::ProbeReachability) and prints "<result>
// <milliseconds to the answer> <longest pause of the event loop meanwhile>",
// so a test can see, inside a network namespace of its own, that the wait
// for a silent host does not hold the caller's thread.

#include "platform/desktop/system_desktop_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SystemDesktopServices services;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = 0;
    qint64 longestPause = 0;
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, &app, [&] {
        longestPause = std::max(longestPause, clock.elapsed() - lastTurn);
        lastTurn = clock.elapsed();
    });
    turns.start();
    QObject context;
    bool insideTheCall = true;
    services.ProbeReachability(QString::fromLocal8Bit(argv[1]), &context, [&](bool reachable) {
        if (insideTheCall) {
            std::printf("answered inside the call\n");
            QCoreApplication::exit(3);
            return;
        }
        const qint64 answered = clock.elapsed();
        longestPause = std::max(longestPause, answered - lastTurn);
        std::printf("%d %lld %lld\n", reachable ? 1 : 0, static_cast<long long>(answered),
                    static_cast<long long>(longestPause));
        QCoreApplication::exit(0);
    });
    insideTheCall = false;
    return app.exec();
}
