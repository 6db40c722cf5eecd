#pragma once

#include <QString>
#include <functional>

namespace zorvik::test {

// Spins the event loop until the predicate holds or the timeout passes. The timeout only ends a
// wait that would never end: a busy machine takes many times the usual time to get anywhere.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 20000);

} // namespace zorvik::test
