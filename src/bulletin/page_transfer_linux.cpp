/*
 * Carries the transfer module's shared-library bytes inside the executable and loads them at the
 * first transfer. It tries an anonymous memory file first, then a private temporary file. The
 * entry point found is cached in a function-local static, so loading is tried once per process,
 * and a failure is cached too. startGet forwards to that entry point, or reports a failed transfer
 * in a later turn when neither route loaded.
 */
#include "bulletin/page_transfer_loading.h"

#include <QDir>
#include <QMetaObject>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <span>
#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The module's file, built before this one, in the program's read-only data;
// nothing of it is read before the first transfer.
asm(R"(
    .section .rodata.quillmere_transfer_module, "a"
    .balign 64
    .globl quillmere_transfer_module_begin
    .hidden quillmere_transfer_module_begin
quillmere_transfer_module_begin:
    .incbin ")" QUILLMERE_TRANSFER_MODULE_FILE R"("
    .globl quillmere_transfer_module_end
    .hidden quillmere_transfer_module_end
quillmere_transfer_module_end:
    .previous
)");
// The two labels set by the asm bracket the included bytes; end minus begin is the module's size.
extern "C" const unsigned char quillmere_transfer_module_begin[];
extern "C" const unsigned char quillmere_transfer_module_end[];

namespace bulletin::transfer {
namespace detail {
namespace {

std::span<const unsigned char> moduleBytes() {
    return {quillmere_transfer_module_begin, quillmere_transfer_module_end};
}

// write may take fewer bytes than offered, so it loops until the span is empty. EINTR retries,
// while any other error or a zero-byte write returns false and leaves errno for the caller's
// message.
bool writeAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // With 100 bytes and a write of 60, the next pass writes the remaining 40.
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

LoadedModule open(const QByteArray& path) {
    LoadedModule loaded;
    // Local: its symbols stay its own; it is never unloaded, as the objects
    // it makes live on.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror can return null, hence the fallback text.
        const char* why = dlerror();
        loaded.problem = why ? QString::fromLocal8Bit(why) : u"dlopen failed"_s;
        return loaded;
    }
    loaded.startGet =
        reinterpret_cast<StartGetFunction>(dlsym(handle, "quillmere_transfer_start_get"));
    if (!loaded.startGet)
        loaded.problem = u"the module has no quillmere_transfer_start_get"_s;
    return loaded;
}

LoadedModule loadFromMemory() {
    // MFD_CLOEXEC keeps the descriptor out of processes started later.
    const int fd = memfd_create("quillmere_transfer", MFD_CLOEXEC);
    if (fd < 0)
        return {nullptr, u"memfd_create: %1"_s.arg(QString::fromLocal8Bit(strerror(errno)))};
    LoadedModule loaded;
    if (writeAll(fd, moduleBytes()))
        loaded = open("/proc/self/fd/" + QByteArray::number(fd));
    else
        loaded.problem =
            u"cannot write the module: %1"_s.arg(QString::fromLocal8Bit(strerror(errno)));
    ::close(fd);
    return loaded;
}

LoadedModule loadFromTemporaryFile() {
    // Made with a fresh name, readable by this user only.
    QTemporaryFile file(QDir::tempPath() + u"/quillmere_transfer_XXXXXX.so"_s);
    if (!file.open())
        return {nullptr, file.errorString()};
    const std::span<const unsigned char> bytes = moduleBytes();
    // A short write or a failed flush counts as failure; the flush puts the bytes in the file
    // before dlopen reads it by name.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !file.flush())
        return {nullptr, file.errorString()};
    // QTemporaryFile deletes the file when it goes out of scope on return, after dlopen has mapped
    // it.
    return open(QFile::encodeName(file.fileName()));
}

} // namespace

LoadedModule loadModule(LoadRoute route) {
    // Any route other than MemoryFile takes the temporary file.
    return route == LoadRoute::MemoryFile ? loadFromMemory() : loadFromTemporaryFile();
}

} // namespace detail

namespace {

detail::StartGetFunction loadedStartGet() {
    // The static is initialised once, thread-safely, so the load never repeats; a null result
    // stays cached as well.
    static const detail::StartGetFunction startGet = [] {
        const detail::LoadedModule inMemory = detail::loadModule(detail::LoadRoute::MemoryFile);
        if (inMemory.startGet)
            return inMemory.startGet;
        // Reached only when the memory route failed; the warning carries both problems.
        const detail::LoadedModule onDisk = detail::loadModule(detail::LoadRoute::TemporaryFile);
        if (!onDisk.startGet)
            qWarning("Cannot load the page transfer module: %s; %s", qPrintable(inMemory.problem),
                     qPrintable(onDisk.problem));
        return onDisk.startGet;
    }();
    return startGet;
}

} // namespace

void startGet(const QUrl& address, std::chrono::milliseconds transferTimeout, QObject* context,
              Done done) {
    const detail::StartGetFunction loaded = loadedStartGet();
    // A null entry point means neither route loaded; the queued done({}) delivers an Outcome whose
    // failed flag is set.
    if (!loaded) {
        // A failed transfer, told as a transfer's end is: later, on context's
        // thread, unless context goes first.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return;
    }
    loaded(address, transferTimeout, context, std::move(done));
}

} // namespace bulletin::transfer
