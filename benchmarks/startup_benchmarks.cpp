// Start-up and memory of the real executable against a bare Qt window
// program, both started the same way and watched from outside: an X client of
// its own listens on the root window of the display (Xvfb under
// scripts/bench.sh) and notes when a top-level window of the started process
// is mapped. Neither program knows it is measured.

#include "platform/paths.h"
#include "process_launch.h"
#include "ratio_reporter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

using Clock = std::chrono::steady_clock;

namespace {

// How long a program may take to show its window before the run counts as
// failed, and how long it then idles before its memory is read.
constexpr auto kWindowTimeout = std::chrono::seconds(60);
constexpr auto kIdleTime = std::chrono::seconds(4);

class WindowWatch {
public:
    WindowWatch() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Without a window manager, every top-level window is a child of the
        // root, so its mapping is reported to a client that watches the
        // root's substructure.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            free(atom);
        }
        xcb_flush(m_connection);
    }
    ~WindowWatch() { xcb_disconnect(m_connection); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom; }

    // When a top-level window of the process was mapped; nothing on timeout.
    std::optional<Clock::time_point> waitForWindowOf(pid_t pid, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const Clock::time_point seen = Clock::now();
                const bool mine =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    ownerOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid;
                free(event);
                if (mine)
                    return seen;
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, 50);
        }
        return std::nullopt;
    }

    // Forget the events of earlier runs.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

private:
    pid_t ownerOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t owner = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            owner = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return owner;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

bool isLoopback(const QString& host) {
    return host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost");
}

// The demo bulletin server the program was configured for, so that its
// start-up reads the announcement and shows the news as it would against the
// real page. One for the whole run.
class DemoServer {
public:
    DemoServer() {
        const QUrl bulletin(QString::fromUtf8(PROGRAM_BULLETIN_URL));
        if (!isLoopback(bulletin.host()) || !isLoopback(QString::fromUtf8(PROGRAM_PROBE_HOST))) {
            m_problem = "configure the benchmark build with a loopback bulletin URL and probe "
                        "host (scripts/bench.sh does)";
            return;
        }
        launch::Options server;
        server.arguments = {"--port", std::to_string(bulletin.port(80))};
        m_server = launch::start(DEMO_SERVER_PATH, server);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~DemoServer() { launch::endGroup(m_server); }

    const char* problem() const { return m_problem; }

private:
    pid_t m_server = -1;
    const char* m_problem = nullptr;
};

const DemoServer& demoServer() {
    static const DemoServer server;
    return server;
}

// The real executable in a program folder of its own, as users have it: the
// web views module beside it, and option.ini (read and written there), which
// may switch the start-up news off.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(bool newsSkipped) {
        m_program = paths::toFsPath(m_folder.filePath(QStringLiteral("quillmere"))).string();
        const QString module = QString::fromUtf8(QUILLMERE_WEBVIEWS_PATH);
        if (!QFile::copy(QString::fromUtf8(QUILLMERE_PROGRAM_PATH),
                         QString::fromStdString(m_program)) ||
            !QFile::copy(module, m_folder.filePath(QFileInfo(module).fileName()))) {
            m_problem = "cannot copy the program into a program folder";
            return;
        }
        QFile settings(m_folder.filePath(QStringLiteral("option.ini")));
        if (newsSkipped && (!settings.open(QIODevice::WriteOnly) ||
                            settings.write("[option]\r\nShowNew=1\r\n") < 0)) {
            m_problem = "cannot write option.ini";
            return;
        }
        m_problem = demoServer().problem();
    }

    const std::string& program() const { return m_program; }
    const char* problem() const { return m_problem; }

private:
    QTemporaryDir m_folder;
    std::string m_program;
    const char* m_problem = nullptr;
};

const ProgramUnderTest& programUnderTest(bool newsSkipped) {
    static const ProgramUnderTest program(false);
    static const ProgramUnderTest programWithoutNews(true);
    return newsSkipped ? programWithoutNews : program;
}

launch::Options windowProgramOptions() {
    launch::Options options;
    // The display of the run, not a headless platform.
    options.removedEnvironment = {"QT_QPA_PLATFORM"};
    // Chromium, under Qt WebEngine, will not start its sandbox as root.
    if (getuid() == 0)
        options.environment = {"QTWEBENGINE_DISABLE_SANDBOX=1"};
    return options;
}

struct Shown {
    pid_t pid = -1;
    double seconds = 0;
};

// Starts the program and waits for its window; pid -1 when it never came.
Shown startAndWaitForWindow(WindowWatch& watch, const std::string& program) {
    watch.drain();
    const Clock::time_point started = Clock::now();
    const pid_t pid = launch::start(program, windowProgramOptions());
    if (pid < 0)
        return {};
    const auto mapped = watch.waitForWindowOf(pid, started + kWindowTimeout);
    if (!mapped) {
        launch::endGroup(pid);
        return {};
    }
    return {pid, std::chrono::duration<double>(*mapped - started).count()};
}

// The program as it starts by default (the news read at start-up), the
// program with ShowNew set (no news, so no web view at start-up), and the
// three references.
enum class Subject { Program, ProgramNewsSkipped, BareWindow, BareTextWindow, BareWebWindow };

// The executable to start, or why it cannot be measured.
struct Prepared {
    std::string program;
    const char* problem = nullptr;
};

Prepared prepare(const WindowWatch& watch, Subject subject) {
    if (!watch.ok())
        return {{}, "needs an X display: run under xvfb-run (scripts/bench.sh does)"};
    if (subject == Subject::BareWindow)
        return {BARE_QT_WINDOW_PATH};
    if (subject == Subject::BareTextWindow)
        return {BARE_TEXT_WINDOW_PATH};
    if (subject == Subject::BareWebWindow)
        return {BARE_WEB_WINDOW_PATH};
    const ProgramUnderTest& program = programUnderTest(subject == Subject::ProgramNewsSkipped);
    return {program.program(), program.problem()};
}

// One connection for the whole run: Xvfb resets itself when its last client
// leaves, and a connection made during the reset fails.
WindowWatch& windowWatch() {
    static WindowWatch watch;
    return watch;
}

void measureStartup(benchmark::State& state, Subject subject) {
    WindowWatch& watch = windowWatch();
    const Prepared prepared = prepare(watch, subject);
    if (prepared.problem) {
        state.SkipWithError(prepared.problem);
        return;
    }
    const std::string& program = prepared.program;
    // One untimed start, so that every timed one finds the libraries in the
    // page cache.
    launch::endGroup(startAndWaitForWindow(watch, program).pid);
    for (auto _ : state) {
        const Shown shown = startAndWaitForWindow(watch, program);
        launch::endGroup(shown.pid);
        if (shown.pid < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        state.SetIterationTime(shown.seconds);
    }
}

void measureMemory(benchmark::State& state, Subject subject) {
    WindowWatch& watch = windowWatch();
    const Prepared prepared = prepare(watch, subject);
    if (prepared.problem) {
        state.SkipWithError(prepared.problem);
        return;
    }
    const std::string& program = prepared.program;
    double resident = 0, group = 0;
    for (auto _ : state) {
        const Shown shown = startAndWaitForWindow(watch, program);
        if (shown.pid < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        std::this_thread::sleep_for(kIdleTime);
        resident += double(launch::residentKiB(shown.pid));
        group += double(launch::groupProportionalKiB(shown.pid));
        launch::endGroup(shown.pid);
    }
    state.counters["rss_kib"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
    state.counters["group_pss_kib"] = benchmark::Counter(group, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(measureStartup, quillmere, Subject::Program)
    ->Name("start-up/quillmere")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStartup, quillmere_news_skipped, Subject::ProgramNewsSkipped)
    ->Name("start-up/quillmere, ShowNew set")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStartup, bare, Subject::BareWindow)
    ->Name("start-up/bare Qt window")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStartup, text, Subject::BareTextWindow)
    ->Name("start-up/bare window with a line of Chinese")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStartup, web, Subject::BareWebWindow)
    ->Name("start-up/bare window with a web view")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureMemory, quillmere, Subject::Program)
    ->Name("memory/quillmere")
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(measureMemory, quillmere_news_skipped, Subject::ProgramNewsSkipped)
    ->Name("memory/quillmere, ShowNew set")
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(measureMemory, bare, Subject::BareWindow)
    ->Name("memory/bare Qt window")
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(measureMemory, text, Subject::BareTextWindow)
    ->Name("memory/bare window with a line of Chinese")
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(measureMemory, web, Subject::BareWebWindow)
    ->Name("memory/bare window with a web view")
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

const bool registered = [] {
    for (const std::string reference : {"bare Qt window", "bare window with a web view"}) {
        registerComparison({"start-up to window mapped, vs " + reference,
                            "start-up/quillmere",
                            "start-up/" + reference,
                            {}});
        registerComparison(
            {"idle VmRSS, vs " + reference, "memory/quillmere", "memory/" + reference, "rss_kib"});
        registerComparison({"idle PSS of the process group, vs " + reference, "memory/quillmere",
                            "memory/" + reference, "group_pss_kib"});
    }
    // With ShowNew set the program starts no web view at all: it is measured
    // against the windows without one.
    registerComparison({"start-up to window mapped, ShowNew set, vs bare Qt window",
                        "start-up/quillmere, ShowNew set",
                        "start-up/bare Qt window",
                        {}});
    registerComparison({"idle VmRSS, ShowNew set, vs bare Qt window",
                        "memory/quillmere, ShowNew set", "memory/bare Qt window", "rss_kib"});
    registerComparison({"idle PSS of the group, ShowNew set, vs bare Qt window",
                        "memory/quillmere, ShowNew set", "memory/bare Qt window", "group_pss_kib"});
    registerComparison({"start-up, ShowNew set, vs bare window with Chinese",
                        "start-up/quillmere, ShowNew set",
                        "start-up/bare window with a line of Chinese",
                        {}});
    registerComparison({"idle VmRSS, ShowNew set, vs bare window with Chinese",
                        "memory/quillmere, ShowNew set",
                        "memory/bare window with a line of Chinese", "rss_kib"});
    // What a window pays for its first line of Chinese.
    registerComparison({"bare window with Chinese, start-up vs bare Qt window",
                        "start-up/bare window with a line of Chinese",
                        "start-up/bare Qt window",
                        {}});
    registerComparison({"bare window with Chinese, idle VmRSS vs bare Qt window",
                        "memory/bare window with a line of Chinese", "memory/bare Qt window",
                        "rss_kib"});
    return true;
}();

} // namespace
