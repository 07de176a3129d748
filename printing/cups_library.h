#pragma once
// libcups, opened by the first readiness test or print rather than at
// start-up: linking it loads some thirty libraries (TLS, Kerberos, D-Bus,
// Avahi, ...) into every run of the program, printing or not. Only types and
// constants come from <cups/cups.h>; every call goes through this table.
#include <memory>

#include <cups/cups.h>

namespace printing {

// The libcups functions the printer calls.
#define PXM_CUPS_FUNCTIONS(X)                                                                      \
    X(cupsDoRequest)                                                                               \
    X(cupsEncryption)                                                                              \
    X(cupsGetResponse)                                                                             \
    X(cupsSendRequest)                                                                             \
    X(cupsServer)                                                                                  \
    X(cupsUser)                                                                                    \
    X(cupsWriteRequestData)                                                                        \
    X(httpAssembleURIf)                                                                            \
    X(httpClose)                                                                                   \
    X(httpConnect2)                                                                                \
    X(httpSetTimeout)                                                                              \
    X(ippAddString)                                                                                \
    X(ippAddStrings)                                                                               \
    X(ippDelete)                                                                                   \
    X(ippFindAttribute)                                                                            \
    X(ippGetBoolean)                                                                               \
    X(ippGetInteger)                                                                               \
    X(ippGetStatusCode)                                                                            \
    X(ippGetString)                                                                                \
    X(ippLength)                                                                                   \
    X(ippNewRequest)                                                                               \
    X(ippPort)

struct CupsLibrary {
    // libcups.so.2, opened by the first call; null on this and every later
    // call when it cannot be opened or lacks one of the functions.
    static const CupsLibrary* get();

    // Opens `soname` and looks up every function in it; null when either
    // fails. A library that opens whole stays loaded for the process's life.
    static std::unique_ptr<const CupsLibrary> open(const char* soname);

#define PXM_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    PXM_CUPS_FUNCTIONS(PXM_CUPS_MEMBER)
#undef PXM_CUPS_MEMBER
};

}  // namespace printing
