#pragma once

#include <string>

// text with each "%" + two hexadecimal digits replaced by that byte ("+" stays); throws
// UpdateFailure on a "%" not followed by two hexadecimal digits.
std::string percentDecoded(const std::string &text);

// True when name is one path component: not empty, not "." or "..", without "/" or NUL.
bool isSinglePathComponent(const std::string &name);

// The file name for a download path from the metadata: its last "/"-separated component,
// percent-decoded. Throws UpdateFailure on a malformed escape or a name that is not a single
// path component.
std::string downloadFileName(const std::string &path);

// path with repeated separators collapsed and "." and ".." resolved without consulting the file
// system; no trailing separator.
std::string normalizedPath(const std::string &path);
