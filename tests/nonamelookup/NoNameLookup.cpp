// Preloaded into every test: a host name lookup of anything but loopback ends the test at once.
// Tests talk to the local test server only; a name lookup means something reaches out of the machine.
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <strings.h>
#include <unistd.h>

namespace {

// Lets these names through: null or empty names, IPv4 or IPv6 literals, the machine's own host
// name, "localhost", and names ending in ".localhost", all compared without regard to case. For
// example, "db.localhost" passes and "localhostx" fails.
bool isLoopbackOrNumeric(const char* name)
{
    // A null or empty name counts as allowed, so the real function receives it and decides what it
    // means.
    if (!name || !*name)
        return true;
    // One buffer sized for an IPv6 address holds the result of either family's parse. Only whether
    // parsing succeeded matters; the bytes are never read.
    unsigned char address[sizeof(in6_addr)];
    if (inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1)
        return true;
    // The machine's own name leads nowhere else (X servers look it up).
    char own[256] = {};
    // Passing one byte less than the zeroed buffer's size leaves its last byte at zero, so the
    // name stays terminated even if it fills the buffer.
    if (gethostname(own, sizeof own - 1) == 0 && strcasecmp(name, own) == 0)
        return true;
    const size_t length = std::strlen(name);
    const char* const suffix = ".localhost";
    const size_t suffixLength = std::strlen(suffix);
    // The length test needs at least one character before the suffix, so ".localhost" on its own
    // (10 characters, equal to the suffix length) fails here.
    return strcasecmp(name, "localhost") == 0 ||
           (length > suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0);
}

void refuse(const char* function, const char* name)
{
    std::fprintf(stderr, "\n*** %s(\"%s\"): tests may reach loopback only; this name lookup ends the test.\n",
                 function, name);
    // The message is flushed first because abort ends the process without flushing stdio.
    std::fflush(stderr);
    std::abort();
}

template <typename Function> Function next(const char* symbol)
{
    // RTLD_NEXT finds the next definition after this library in lookup order, so the call reaches
    // the real function and not these wrappers again.
    void* found = dlsym(RTLD_NEXT, symbol);
    // With no real function to forward to, the test ends rather than returning a made-up result.
    if (!found) {
        std::fprintf(stderr, "*** no %s behind the name lookup guard\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

} // namespace

extern "C" {

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    // The check comes before the real function is resolved, so a refused name aborts even on the
    // very first call.
    if (!isLoopbackOrNumeric(node))
        refuse("getaddrinfo", node);
    // The function-local static resolves the real symbol once, on the first allowed call, and C++
    // makes that initialisation thread-safe.
    static const auto real =
        next<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
    return real(node, service, hints, result);
}

hostent* gethostbyname(const char* name)
{
    if (!isLoopbackOrNumeric(name))
        refuse("gethostbyname", name);
    static const auto real = next<hostent* (*)(const char*)>("gethostbyname");
    return real(name);
}

hostent* gethostbyname2(const char* name, int family)
{
    if (!isLoopbackOrNumeric(name))
        refuse("gethostbyname2", name);
    static const auto real = next<hostent* (*)(const char*, int)>("gethostbyname2");
    return real(name, family);
}

int gethostbyname_r(const char* name, hostent* entry, char* buffer, size_t length, hostent** result,
                    int* error)
{
    if (!isLoopbackOrNumeric(name))
        refuse("gethostbyname_r", name);
    static const auto real =
        next<int (*)(const char*, hostent*, char*, size_t, hostent**, int*)>("gethostbyname_r");
    return real(name, entry, buffer, length, result, error);
}

int gethostbyname2_r(const char* name, int family, hostent* entry, char* buffer, size_t length,
                     hostent** result, int* error)
{
    if (!isLoopbackOrNumeric(name))
        refuse("gethostbyname2_r", name);
    static const auto real =
        next<int (*)(const char*, int, hostent*, char*, size_t, hostent**, int*)>("gethostbyname2_r");
    return real(name, family, entry, buffer, length, result, error);
}

} // extern "C"
