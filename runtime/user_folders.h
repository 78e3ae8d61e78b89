// The user's own folders: making a folder with its missing parents, and the base folders of the
// desktop's conventions (XDG_CONFIG_HOME, XDG_STATE_HOME, ...).
#pragma once

#include <string>

// Makes the folder and its missing parents, readable and writable by the user only; true when
// it exists afterwards as a folder (else errno says why: ENOTDIR when something else is there).
bool MakeFolders(const std::string& folder);

// The folder the variable names when it is an absolute path, else $HOME/underHome; empty when
// neither is set to an absolute path.
std::string XdgFolder(const char* variable, const char* underHome);
