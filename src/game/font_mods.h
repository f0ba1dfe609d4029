#pragma once

#include "game/mod_metadata.h"

#include <QString>
#include <QStringList>
#include <optional>

// Whether today's game has a MOD that brings the glyphs Chinese text needs:
// the game's own font has none, so without such a MOD Chinese shows as boxes.
// Today's game loads any folder or .pak, so a font MOD is known by what it
// says of itself or by the font files it holds, never by its file name.
namespace game {

struct ModPlaces;

// Words in a MOD's `name` or `friendlyName` (compared without case) that mark
// it as a font MOD or a Chinese translation, which brings its font along.
// Kept short: the MOD still counts when it holds font files instead.
inline const QStringList kFontModHints = {QStringLiteral("font"), QStringLiteral("字体"),
                                          QStringLiteral("chinese"), QStringLiteral("中文"),
                                          QStringLiteral("汉化")};

bool namesAFontMod(const ModMetadata& metadata);

// An asset path of a font file where the game keeps its fonts: a .ttf or .otf
// (in any case) below /font/ or /fonts/.
bool isFontAsset(const QString& assetPath);

// The first MOD of the MOD folders and Workshop items that names itself a font
// MOD or holds font files (a folder with font/ or fonts/ holding .ttf or .otf
// files, a .pak whose index lists such files); nothing when none does. MODs
// the game passes over (names starting with "_" or ".", files other than
// .pak) and archives it cannot read do not count.
std::optional<QString> findFontMod(const ModPlaces& places);

} // namespace game
