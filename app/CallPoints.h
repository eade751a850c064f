#pragma once
// The call points through which an earlier subsystem reaches a later one (the shell's
// subject upkeep asks the account sets whether a subject is used, and so on): the
// program installs each later subsystem's answer here, once, before the first window
// opens. The earlier subsystems only know the interface.
void InstallCallPoints();
