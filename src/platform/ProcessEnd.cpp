/*
 * _Exit neither runs exit handlers nor flushes, so fflush(nullptr) first writes out every C output
 * stream.
 */
#include "ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

namespace ProcessEnd {

void endProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace ProcessEnd
