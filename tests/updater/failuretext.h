#pragma once

#include "updatefailure.h"

#include <functional>
#include <string>

// The text of the UpdateFailure that call throws; "(no failure)" when it throws none.
inline std::string failureText(const std::function<void()> &call)
{
    try {
        call();
    } catch (const UpdateFailure &failure) {
        return failure.what();
    }
    return "(no failure)";
}
