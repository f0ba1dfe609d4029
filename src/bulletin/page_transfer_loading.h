#pragma once

#include "bulletin/page_transfer.h"

#include <QString>

// How the page transfer module the program carries is loaded (Linux).
namespace bulletin::transfer::detail {

enum class LoadRoute {
    // A file in memory: nothing on disk, and loads where /tmp is mounted
    // without execution.
    MemoryFile,
    // A private temporary file, removed once loaded: where the kernel or a
    // sandbox refuses files in memory.
    TemporaryFile,
};

using StartGetFunction = void (*)(const QUrl&, std::chrono::milliseconds, QObject*, Done);

struct LoadedModule {
    StartGetFunction startGet = nullptr;
    QString problem; // why not, when startGet is null
};

// A fresh load of the module by route; startGet uses the first that loads.
LoadedModule loadModule(LoadRoute route);

} // namespace bulletin::transfer::detail
