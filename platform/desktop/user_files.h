// The user's own folder for the files an installed game writes. An
// installation the user cannot write (a system-wide one) keeps the game's
// data; the settings file, the score file and the lock then live in
// "$XDG_DATA_HOME/vemra/" (by default "~/.local/share/vemra/") under the same
// data paths, and files there are read first, so a user's own
// "data/tileimages24.qpf" replaces the installed one for that user alone.
#pragma once

#include <string>

// "$XDG_DATA_HOME/vemra/", else "$HOME/.local/share/vemra/", else the same
// below the account's home folder; ends in "/". Empty when none is known.
std::string UserDataFolder();

// Whether files can be made in folder by this process.
bool FolderWritable(const std::string& folder);

// Makes every missing folder above the file at path. False when one cannot
// be made.
bool MakeFoldersFor(const std::string& path);

// Where the file at path (a platform path) lives for this user: when path
// lies below the installation folder root and root's "data/" cannot be
// written (or rootReadOnly says it never is), the same path below
// userFolder; otherwise path itself.
std::string UserFilePath(const std::string& path, const std::string& root, const std::string& userFolder,
                         bool rootReadOnly = false);
