#pragma once

#include <QString>
#include <string>

// A bulletin page of the size a large catalogue reaches: every section of the
// page, then the MOD list and the blocks of modCount MODs, every other one
// with a version list of three versions, with descriptions long enough for
// the page to reach about targetBytes in code page 936.
struct GeneratedPage {
    QString text;      // as GetResponse gives it
    std::string bytes; // as the server sends it
    QString lastMod;   // the last MOD on the page, with a version list
    QString lastVersion;
};

GeneratedPage generatedPage(int modCount, int targetBytes);
