#pragma once
// One visit to the CUPS server: a connection of our own whose every wait is
// bounded, and the user's default destination looked up on it. libcups' own
// connection waits about a minute on a stuck server; this one gives up after
// about two seconds, whatever the server does. Without libcups there is no
// destination.
#include <chrono>
#include <string>

#include "printing/cups_library.h"

namespace printing {

class CupsSession {
public:
    // Connects to cupsServer() / ippPort() and looks up the default
    // destination by CUPS's rules: LPDEST, PRINTER, lpoptions -d, then the
    // server's default. With no library, connects nowhere.
    explicit CupsSession(const CupsLibrary* cups = CupsLibrary::get());
    ~CupsSession();
    CupsSession(const CupsSession&) = delete;
    CupsSession& operator=(const CupsSession&) = delete;

    // The server answered and named a destination.
    bool hasDestination() const { return dest_ != nullptr; }

    // The destination exists, accepts jobs and is idle or processing.
    bool ready();

    // Sends `data` as one raw Print-Job request, so the server either holds
    // the whole job or none of it. False when the job was not taken.
    bool print(const std::string& data);

private:
    // Bounds the next request's waits; false when the visit's time is up.
    bool armTimeout();
    std::string printerUri() const;

    const CupsLibrary* cups_;
    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    cups_dest_t* dest_ = nullptr;
};

}  // namespace printing
