#pragma once
// One visit to the CUPS server: a connection of our own whose every wait is
// bounded, and the queue to print to found on it. libcups' own connection
// waits about a minute on a stuck server; this one gives up after about two
// seconds, whatever the server does.
#include <chrono>
#include <string>

#include "printing/cups_library.h"
#include "printing/print_job.h"

namespace printing {

class CupsSession {
public:
    // Where this visit sends the program's jobs.
    enum class Route {
        Queue,         // a CUPS queue: the one chosen (see chosen_queue.h), else the server's default
        ParallelPort,  // CUPS has no say: no libcups, no server running, or no default queue
        Unavailable,   // the chosen server or queue cannot be reached in time: nothing prints
    };

    // Connects to cupsServer() / ippPort() and finds the queue: the one the
    // user chose, else the server's default. With no library, connects
    // nowhere and routes to the parallel port.
    explicit CupsSession(const CupsLibrary* cups = CupsLibrary::get());
    ~CupsSession();
    CupsSession(const CupsSession&) = delete;
    CupsSession& operator=(const CupsSession&) = delete;

    Route route() const { return route_; }

    // The queue exists, accepts jobs and is idle or processing.
    bool ready();

    // Sends the job as one Print-Job request of text/plain in UTF-8, named
    // as the job says, so the server either holds the whole job or none of
    // it and its filters make of it what the queue's printer takes. False
    // when the job was not taken, refused formats included.
    bool print(const PrintJob& job);

private:
    // Bounds the next request's waits; false when the visit's time is up.
    bool armTimeout();
    // Asks the server for its default queue and routes to it; to the
    // parallel port when the server says it has none.
    void findServerDefault();
    std::string printerUri() const;

    const CupsLibrary* cups_;
    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    Route route_ = Route::ParallelPort;
    std::string queue_;
};

}  // namespace printing
