#pragma once

#include <QString>
#include <functional>

namespace zorvik::test {

// Spins the event loop until the predicate holds or the timeout passes.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

} // namespace zorvik::test
