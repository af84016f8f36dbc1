#pragma once

#include "filedescriptor.h"

#include <string>

// Creates the file at path for writing as a new file of this run's own, readable and writable
// by the running user only. An entry already at the name is replaced only when it is a leftover
// of an earlier run (a regular file of the running user with no other link); anything else
// there stays as it is and fails the call. Throws UpdateFailure
// "Failed to open file <path> for writing: <system error>".
FileDescriptor createFreshFile(const std::string &path);
