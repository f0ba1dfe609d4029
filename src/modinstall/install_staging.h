#pragma once

#include "journal/journal.h"
#include "modinstall/mod_install.h"
#include "platform/files/file_operations.h"

#include <QString>

// The place an install unpacks into: a hidden folder beside the MOD folder's
// real place (so that its MODs are renamed in on one volume), named in a
// journal record before anything is written there, so that the next start
// removes what a kill leaves of it. Stage with stagingPlan, then end it once
// the install's commit is over, whichever way it went.
namespace modinstall {

struct StagingPlace {
    journal::Record record;
    QString folder;
    files::Outcome failure; // when it could not be recorded or made
};
StagingPlace beginStaging(journal::Journal& journal, const QString& gameRoot,
                          const QString& modsFolder, const QString& title);
// The plan as stage() takes it: unpacking into the staging place.
InstallPlan stagingPlan(const InstallPlan& plan, const StagingPlace& place);
void endStaging(journal::Journal& journal, StagingPlace& place);

// Removes the staging folders (".quillmere-install-*") in folder that no
// unfinished record of the journal names: left by an install the program
// never got to record, for one cut off between unpacking and its record.
void removeStaleStagings(const journal::Journal& journal, const QString& folder);

} // namespace modinstall
