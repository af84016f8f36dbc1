#pragma once

#include <string>

class FreshFile;

// Limits that end a transfer as a time-out: less than lowSpeedLimit bytes per second for
// lowSpeedTime seconds, or, when timeout is not 0, more than timeout seconds in all.
struct TransferSettings
{
    long lowSpeedLimit = 1;
    long lowSpeedTime = 120;
    long timeout = 0;
};

// url with "http://" put in front unless it begins with "http://" or "https://" (any case).
std::string withDefaultScheme(const std::string &url);

// GET of url; the body as UTF-8. Throws TimeoutFailure, UpdateFailure for any other transfer
// failure (a body past 1 MiB included), HttpStatusFailure for a final status outside 2xx,
// UpdateFailure for a body that cannot be turned into UTF-8.
std::string fetchText(
    const std::string &url, const TransferSettings &settings = TransferSettings());

// GET of url streamed into file. Throws on a write failure or a transfer failure, keeping what
// was written, and HttpStatusFailure after a complete transfer whose final status is not 2xx. A
// failure after the server's final answer had a status outside 2xx is marked
// fromErrorResponse().
void downloadToFile(const std::string &url, const FreshFile &file,
    const TransferSettings &settings = TransferSettings());

// The same into a new file at path (see FreshFile: nothing already at the name is written to),
// closed when the call returns.
void downloadToFile(const std::string &url, const std::string &path,
    const TransferSettings &settings = TransferSettings());
