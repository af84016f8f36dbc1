#pragma once

#include <string>

// Absolute path of the running executable with symbolic links resolved; throws UpdateFailure.
std::string executablePath();

// The directory part of path ("/" for a file at the root).
std::string directoryOf(const std::string &path);

// The first of $TMPDIR, $TEMP, $TMP (set and not empty), /tmp, /var/tmp, /usr/tmp that names an
// existing entry, as written; else the current directory.
std::string temporaryDirectory();
