#pragma once

#include <stdexcept>
#include <string>

// The one failure type of the updater: its text is what the user is shown.
class UpdateFailure : public std::runtime_error
{
public:
    explicit UpdateFailure(const std::string &message)
        : std::runtime_error(message)
    { }

    // A download failure after the server's final answer had a status outside 2xx: what was
    // written is that answer's page, no part of an image.
    bool fromErrorResponse() const { return m_fromErrorResponse; }
    void setFromErrorResponse() { m_fromErrorResponse = true; }

private:
    bool m_fromErrorResponse = false;
};

// A transfer that libcurl ended as a time-out (including the low-speed abort).
class TimeoutFailure : public UpdateFailure
{
public:
    using UpdateFailure::UpdateFailure;
};

// A transfer that completed but whose final HTTP status is not 2xx.
class HttpStatusFailure : public UpdateFailure
{
public:
    HttpStatusFailure(const std::string &message, int statusCode)
        : UpdateFailure(message)
        , m_statusCode(statusCode)
    { }
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};
