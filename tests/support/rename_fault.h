#pragma once

#include "platform/files/rename_no_replace.h"

#include <filesystem>
#include <memory>

// While it lives, the Nth rename of the file layer from now on answers error
// (an errno value): a step of an operation failing where the test chooses.
class RenameFaultAt {
public:
    RenameFaultAt(int call, int error) {
        auto count = std::make_shared<int>(0);
        files::native::setRenameFault(
            [call, error, count](const std::filesystem::path&, const std::filesystem::path&) {
                return ++*count == call ? error : 0;
            });
    }
    ~RenameFaultAt() { files::native::setRenameFault({}); }
    RenameFaultAt(const RenameFaultAt&) = delete;
    RenameFaultAt& operator=(const RenameFaultAt&) = delete;
};
