#pragma once

#include "ui/web_views.h"

#include <QString>

// The folder where the build put the web views module: beside the program,
// not beside the test.
inline QString builtWebViewsFolder() {
    return QString::fromUtf8(QUILLMERE_WEBVIEWS_FOLDER);
}
