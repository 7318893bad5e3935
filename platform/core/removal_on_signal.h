// Files removed when SIGINT, SIGTERM or SIGHUP ends the program: the hidden files of streams that
// were still being written. A signal the program ignores or handles itself keeps its meaning.
#pragma once

#include <string>

// A slot holding `path`, not yet armed: claimed before the file is created, so that nothing
// needs to be copied once it exists. -1 when the path is too long or every slot is taken; the
// file then goes unguarded.
int ClaimRemovalOnSignal(const std::string& path);

// From now on the file at the slot's path is removed if a signal ends the program.
void ArmRemovalOnSignal(int slot);

// Frees the slot: its file is published, removed or never came to be. -1 does nothing.
void ReleaseRemovalOnSignal(int slot);
