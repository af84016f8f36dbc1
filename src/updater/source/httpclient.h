#pragma once

#include <string>

// Limits that abort a stalled transfer: less than lowSpeedLimit bytes per second for
// lowSpeedTime seconds ends it as a time-out.
struct TransferSettings
{
    long lowSpeedLimit = 1;
    long lowSpeedTime = 120;
};

// url with "http://" put in front unless it begins with "http://" or "https://" (any case).
std::string withDefaultScheme(const std::string &url);

// GET of url; the body as UTF-8. Throws TimeoutFailure, UpdateFailure for any other transfer
// failure (a body past 1 MiB included), HttpStatusFailure for a final status outside 2xx,
// UpdateFailure for a body that cannot be turned into UTF-8.
std::string fetchText(
    const std::string &url, const TransferSettings &settings = TransferSettings());

// GET of url streamed into a new file at path (see createFreshFile: nothing already at the name
// is written to). Throws on a file failure or a transfer failure, keeping what was written, and
// HttpStatusFailure after a complete transfer whose final status is not 2xx. A failure after
// the server's final answer had a status outside 2xx is marked fromErrorResponse().
void downloadToFile(const std::string &url, const std::string &path,
    const TransferSettings &settings = TransferSettings());
