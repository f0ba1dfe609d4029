// Start-up and memory of the real executable against a bare Qt window
// program, both started the same way and watched from outside: an X client of
// its own listens on the root window of the display (Xvfb under
// scripts/bench.sh) and notes when a top-level window of the started process
// is mapped. Neither program knows it is measured.

#include "checked_mods.h"
#include "generated_page.h"
#include "platform/files/paths.h"
#include "process_launch.h"
#include "ratio_reporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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
        // root's substructure. Qt sends its answers to _NET_WM_PING to the
        // root for the root's structure events.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_protocolsAtom = atom("WM_PROTOCOLS");
        m_pingAtom = atom("_NET_WM_PING");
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
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                const bool mine =
                    (event->response_type & 0x7f) == XCB_MAP_NOTIFY && ownerOf(window) == pid;
                free(event);
                if (mine) {
                    m_window = window;
                    return seen;
                }
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, 50);
        }
        return std::nullopt;
    }

    // The window waitForWindowOf saw mapped last.
    xcb_window_t window() const { return m_window; }

    // Where the window lies on the screen (no window manager: its client
    // area is the whole window).
    std::optional<std::pair<int, int>> originOf(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return std::nullopt;
        const std::pair<int, int> origin{geometry->x, geometry->y};
        free(geometry);
        return origin;
    }

    struct Stalls {
        double longest = -1;   // seconds; -1: the window never answered
        int windowsMapped = 0; // other windows of the process mapped meanwhile
    };

    // Sends _NET_WM_PING to window every interval for span, as a window manager
    // does to see whether a program still answers; Qt answers it from the
    // window's event loop. The longest wait for an answer, counting pings
    // still unanswered when the span ends until they are answered (at most
    // ten seconds more).
    Stalls pingFor(xcb_window_t window, pid_t pid, Clock::duration span,
                   Clock::duration interval = std::chrono::milliseconds(10)) {
        Stalls stalls;
        std::map<uint32_t, Clock::time_point> unanswered;
        uint32_t sequence = 0;
        const Clock::time_point end = Clock::now() + span;
        const Clock::time_point giveUp = end + std::chrono::seconds(10);
        Clock::time_point next = Clock::now();
        double longest = 0;
        bool answered = false;
        while (true) {
            const Clock::time_point now = Clock::now();
            if (now >= giveUp || (now >= end && unanswered.empty()))
                break;
            if (now < end && now >= next) {
                sendPing(window, sequence);
                unanswered.emplace(sequence++, now);
                next += interval;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const Clock::time_point seen = Clock::now();
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (message->type == m_protocolsAtom && message->data.data32[0] == m_pingAtom) {
                        if (const auto sent = unanswered.find(message->data.data32[3]);
                            sent != unanswered.end()) {
                            longest = std::max(
                                longest,
                                std::chrono::duration<double>(seen - sent->second).count());
                            unanswered.erase(sent);
                            answered = true;
                        }
                    }
                } else if (type == XCB_MAP_NOTIFY) {
                    const xcb_window_t mapped =
                        reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                    if (mapped != window && ownerOf(mapped) == pid)
                        ++stalls.windowsMapped;
                }
                free(event);
            }
            if (xcb_connection_has_error(m_connection))
                return stalls;
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                (now < end ? next : giveUp) - Clock::now());
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, int(std::clamp<long>(wait.count(), 0, 10)));
        }
        for (const auto& [number, sent] : unanswered)
            longest = std::max(longest, std::chrono::duration<double>(giveUp - sent).count());
        if (answered)
            stalls.longest = longest;
        return stalls;
    }

    // Forget the events of earlier runs.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        free(reply);
        return found;
    }

    // The sequence number rides in the fourth word, which the answer copies;
    // the time stays CurrentTime, so the program's idea of the server's time
    // is not touched.
    void sendPing(xcb_window_t window, uint32_t sequence) {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = m_protocolsAtom;
        ping.data.data32[0] = m_pingAtom;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = window;
        ping.data.data32[3] = sequence;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(m_connection);
    }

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
    xcb_atom_t m_protocolsAtom = 0;
    xcb_atom_t m_pingAtom = 0;
    xcb_window_t m_window = 0;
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
        serve({});
    }
    ~DemoServer() { launch::endGroup(m_server); }

    const char* problem() const { return m_problem; }

    // Serves the page of the file (UTF-8) in place of the demo page; the
    // empty name: the demo page again.
    void serve(const std::string& pageFile) const {
        if (m_problem || pageFile == m_pageFile)
            return;
        launch::endGroup(m_server);
        launch::Options server;
        server.arguments = {"--port",
                            std::to_string(QUrl(QString::fromUtf8(PROGRAM_BULLETIN_URL)).port(80))};
        if (!pageFile.empty())
            server.arguments.insert(server.arguments.end(), {"--page", pageFile});
        m_server = launch::start(DEMO_SERVER_PATH, server);
        m_pageFile = pageFile;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

private:
    mutable std::string m_pageFile = "-";
    mutable pid_t m_server = -1;
    const char* m_problem = nullptr;
};

const DemoServer& demoServer() {
    static const DemoServer server;
    return server;
}

const QByteArray kNewsSkipped = "[option]\r\nShowNew=1\r\n";

// The real executable in a program folder of its own, as users have it: the
// web views module beside it, and option.ini (read and written there), which
// may switch the start-up news off.
class ProgramUnderTest {
public:
    // optionIni: the settings file it starts with; empty: none.
    explicit ProgramUnderTest(const QByteArray& optionIni) {
        m_program = files::toFsPath(m_folder.filePath(QStringLiteral("quillmere"))).string();
        const QString module = QString::fromUtf8(QUILLMERE_WEBVIEWS_PATH);
        if (!QFile::copy(QString::fromUtf8(QUILLMERE_PROGRAM_PATH),
                         QString::fromStdString(m_program)) ||
            !QFile::copy(module, m_folder.filePath(QFileInfo(module).fileName()))) {
            m_problem = "cannot copy the program into a program folder";
            return;
        }
        QFile settings(m_folder.filePath(QStringLiteral("option.ini")));
        if (!optionIni.isEmpty() &&
            (!settings.open(QIODevice::WriteOnly) || settings.write(optionIni) < 0)) {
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
    static const ProgramUnderTest program({});
    static const ProgramUnderTest programWithoutNews(kNewsSkipped);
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

// The program and a reference started in turns, their order swapped each
// time, so that a drift of the machine over the run (the separate benchmarks
// above have seen 15 % between runs minutes apart) falls on both alike. The
// time is the program's; "ratio" is the median of the pairs' ratios.
void measurePairedStartup(benchmark::State& state, Subject subject, Subject reference) {
    WindowWatch& watch = windowWatch();
    const Prepared prepared = prepare(watch, subject);
    const Prepared other = prepare(watch, reference);
    if (prepared.problem || other.problem) {
        state.SkipWithError(prepared.problem ? prepared.problem : other.problem);
        return;
    }
    launch::endGroup(startAndWaitForWindow(watch, prepared.program).pid);
    launch::endGroup(startAndWaitForWindow(watch, other.program).pid);
    std::vector<double> ratios;
    bool programFirst = true;
    for (auto _ : state) {
        Shown mine, theirs;
        for (int turn = 0; turn < 2; ++turn) {
            const bool program = (turn == 0) == programFirst;
            const Shown shown =
                startAndWaitForWindow(watch, program ? prepared.program : other.program);
            launch::endGroup(shown.pid);
            if (shown.pid < 0) {
                state.SkipWithError("no window was shown");
                return;
            }
            (program ? mine : theirs) = shown;
        }
        programFirst = !programFirst;
        ratios.push_back(mine.seconds / theirs.seconds);
        state.SetIterationTime(mine.seconds);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t middle = ratios.size() / 2;
    state.counters["ratio"] =
        ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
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
BENCHMARK_CAPTURE(measurePairedStartup, quillmere_news_skipped, Subject::ProgramNewsSkipped,
                  Subject::BareTextWindow)
    ->Name("start-up in turns/quillmere, ShowNew set, vs a bare window with a line of Chinese")
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measurePairedStartup, quillmere, Subject::Program, Subject::BareTextWindow)
    ->Name("start-up in turns/quillmere vs a bare window with a line of Chinese")
    ->UseManualTime()
    ->Iterations(30)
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

// How long the window stops answering at the moments the engine comes in, and
// at the long reads of the panels: _NET_WM_PING sent to the main window every
// 10 ms from the moment the window is mapped (start-up) or from the click that
// starts the moment, for four seconds; the longest wait for an answer.
enum class Moment {
    StartUp,
    StartUpNewsSkipped,
    FirstRefresh,
    FirstBrowser,
    Catalogue,
    ModManager,
    LaunchCheck,
};

constexpr auto kPingSpan = std::chrono::seconds(4);
// Long enough for the start-up reads (100 ms after the window) to be done.
constexpr auto kSettled = std::chrono::seconds(2);

// A point of the main window's client area in twips: the layout is fixed at
// 15 twips to the pixel.
struct Twips {
    int x;
    int y;
};
// A panel's origin in the window, and the controls clicked.
constexpr Twips inPanel(int x, int y) {
    return {2400 + x, 360 + y};
}
constexpr Twips menuButton(int index) {
    return {1207, 360 + 1320 + 480 * index + 247};
}
constexpr Twips kRefresh = inPanel(7080 + 487, 6120 + 127);
constexpr Twips kCatalogueMenu = menuButton(1);
constexpr Twips kModManagerMenu = menuButton(2);
// The demo page's third MOD (Starlit Banners, the first whose versions link to
// a web page; rows are 270 twips high) and the first entry of the version list.
constexpr Twips kThirdMod = inPanel(30 * 15 + 30, 480 + 2 * 270 + 135);
constexpr Twips kFirstVersion = inPanel(4320 + 30 * 15 + 30, 480 + 8 * 15 + 30);
constexpr Twips kUntranslatedDownload = inPanel(6480 + 1440 + 607, 5400 + 187);
// The launch button in the bottom bar.
constexpr Twips kLaunch = {11520 + 667, 6720 + 300 + 247};

// A click from outside, as a user's, by xdotool.
void clickAt(std::pair<int, int> origin, Twips point) {
    launch::Options options;
    options.arguments = {"mousemove",
                         "--sync",
                         std::to_string(origin.first + point.x / 15),
                         std::to_string(origin.second + point.y / 15),
                         "click",
                         "1"};
    launch::run("/usr/bin/xdotool", options);
}

// A game folder of the 2014 layout whose mods folder holds 2,500 MOD folders
// and 2,500 .modpak files, as the MOD lists benchmark's.
struct ManyModsGame {
    QTemporaryDir root;
    ManyModsGame() {
        const fs::path game = files::toFsPath(root.path());
        fs::create_directories(game / "win32");
        fs::create_directories(game / "mods");
        fs::create_directories(game / "modsbak");
        std::ofstream(game / "win32" / "starbound.exe");
        std::ofstream(game / "win32" / "starbound_opengl.exe");
        for (int i = 0; i < 2500; ++i) {
            fs::create_directory(game / "mods" / ("Folder MOD " + std::to_string(i)));
            std::ofstream(game / "mods" / ("Packed MOD " + std::to_string(i) + ".modpak"))
                << "modpak";
        }
    }
};

// A game folder of today's layout whose mods folder holds the 500 MODs of the
// check before launch; its game is a script that ends at once.
struct CheckedModsGame {
    QTemporaryDir root;
    CheckedModsGame() {
        const fs::path game = files::toFsPath(root.path());
        fs::create_directories(game / "linux");
        fs::create_directories(game / "assets");
        fs::create_directories(game / "storage");
        std::ofstream(game / "assets" / "packed.pak");
        std::ofstream(game / "linux" / "sbinit.config")
            << R"({ "assetDirectories" : [ "../assets/", "../mods/" ], "storageDirectory" : "../storage/" })";
        for (const char* program : {"run-client.sh", "starbound"}) {
            std::ofstream(game / "linux" / program) << "#!/bin/sh\nexit 0\n";
            fs::permissions(game / "linux" / program, fs::perms::owner_all);
        }
        writeCheckedMods(root.filePath(QStringLiteral("mods")));
    }
};

// The benchmark's 2 MB page (2,000 MODs) in a file for the demo server.
struct LargePageFile {
    QTemporaryDir folder;
    std::string path;
    LargePageFile() {
        path = files::toFsPath(folder.filePath(QStringLiteral("page.html"))).string();
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::WriteOnly))
            file.write(generatedPage(2000, 2'100'000).text.toUtf8());
    }
};

struct MomentSetup {
    const ProgramUnderTest* program = nullptr;
    std::string pageFile; // empty: the demo page
};

MomentSetup setUp(Moment moment) {
    static const ProgramUnderTest newsRead({});
    static const ProgramUnderTest newsSkipped(kNewsSkipped);
    static const ProgramUnderTest builtInBrowser("[option]\r\nShowNew=1\r\nWeb=1\r\n");
    switch (moment) {
    case Moment::StartUp:
        return {&newsRead, {}};
    case Moment::StartUpNewsSkipped:
    case Moment::FirstRefresh:
        return {&newsSkipped, {}};
    case Moment::FirstBrowser:
        return {&builtInBrowser, {}};
    case Moment::Catalogue: {
        static const LargePageFile page;
        return {&newsSkipped, page.path};
    }
    case Moment::ModManager: {
        static const ManyModsGame game;
        static const ProgramUnderTest withGame(
            "[option]\r\nShowNew=1\r\nGamePath=" +
            QDir::toNativeSeparators(game.root.path()).toLocal8Bit() + "\r\n");
        return {&withGame, {}};
    }
    case Moment::LaunchCheck: {
        static const CheckedModsGame game;
        static const ProgramUnderTest withGame(
            "[option]\r\nShowNew=1\r\nGamePath=" +
            QDir::toNativeSeparators(game.root.path()).toLocal8Bit() + "\r\n");
        return {&withGame, {}};
    }
    }
    return {};
}

void measureStalls(benchmark::State& state, Moment moment) {
    WindowWatch& watch = windowWatch();
    if (!watch.ok()) {
        state.SkipWithError("needs an X display: run under xvfb-run (scripts/bench.sh does)");
        return;
    }
    const MomentSetup setup = setUp(moment);
    if (setup.program->problem()) {
        state.SkipWithError(setup.program->problem());
        return;
    }
    demoServer().serve(setup.pageFile);
    const bool atStartUp = moment == Moment::StartUp || moment == Moment::StartUpNewsSkipped;
    double worst = 0;
    for (auto _ : state) {
        const Shown shown = startAndWaitForWindow(watch, setup.program->program());
        if (shown.pid < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        const xcb_window_t window = watch.window();
        const auto origin = watch.originOf(window);
        WindowWatch::Stalls stalls;
        if (atStartUp || !origin) {
            stalls = watch.pingFor(window, shown.pid, kPingSpan);
        } else {
            std::this_thread::sleep_for(kSettled);
            Twips last = kRefresh;
            if (moment == Moment::FirstBrowser) {
                // Each click reads the page before the next can land.
                for (const Twips step : {kCatalogueMenu, kThirdMod, kFirstVersion}) {
                    clickAt(*origin, step);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                }
                last = kUntranslatedDownload;
            } else if (moment == Moment::Catalogue) {
                last = kCatalogueMenu;
            } else if (moment == Moment::ModManager) {
                last = kModManagerMenu;
            } else if (moment == Moment::LaunchCheck) {
                last = kLaunch;
            }
            std::thread click([&] { clickAt(*origin, last); });
            stalls = watch.pingFor(window, shown.pid, kPingSpan);
            click.join();
        }
        launch::endGroup(shown.pid);
        if (stalls.longest < 0) {
            state.SkipWithError("the window never answered");
            return;
        }
        if (moment == Moment::FirstBrowser && stalls.windowsMapped == 0) {
            state.SkipWithError("the built-in browser did not open");
            return;
        }
        worst = std::max(worst, stalls.longest);
        state.SetIterationTime(stalls.longest);
    }
    state.counters["worst_ms"] = worst * 1000;
}

BENCHMARK_CAPTURE(measureStalls, startUp, Moment::StartUp)
    ->Name("longest stop/start-up, news read")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, startUpNewsSkipped, Moment::StartUpNewsSkipped)
    ->Name("longest stop/start-up, ShowNew set")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, firstRefresh, Moment::FirstRefresh)
    ->Name("longest stop/first Refresh, ShowNew set")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, firstBrowser, Moment::FirstBrowser)
    ->Name("longest stop/first opening of Form2")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, catalogue, Moment::Catalogue)
    ->Name("longest stop/MOD catalogue opened on the 2 MB page")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, modManager, Moment::ModManager)
    ->Name("longest stop/MOD manager opened with 5,000 MODs")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measureStalls, launchCheck, Moment::LaunchCheck)
    ->Name("longest stop/check before launch of 500 MODs")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
