// Runs one ReachabilityProbe and prints "<result> <milliseconds>", so a test
// can run the probe inside a network namespace of its own.

#include "platform/probe/reachability_probe.h"

#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    QElapsedTimer clock;
    clock.start();
    const bool reachable = probe::ReachabilityProbe(QString::fromLocal8Bit(argv[1]));
    std::printf("%d %lld\n", reachable ? 1 : 0, static_cast<long long>(clock.elapsed()));
    return 0;
}
