#include "printing/cups.h"

#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

#include "printing/chosen_queue.h"
#include "printing/job_text.h"

namespace printing {

namespace {

using Clock = std::chrono::steady_clock;

// A visit starts no request after two seconds; connecting and each wait for
// the server take at most one second (libcups adds up to one second of its
// own while it waits for a "100 Continue").
constexpr auto kBudget = std::chrono::seconds(2);
constexpr int kConnectMsec = 1000;
constexpr double kWaitSeconds = 1.0;

// What the server's filters take: plain text, in the charset the job's
// text is turned into.
constexpr const char* kDocumentFormat = "text/plain;charset=utf-8";

// Called by libcups when a wait runs out: 0 means give up.
int giveUp(http_t*, void*) { return 0; }

bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// CUPS_SERVER names a server the user chose; the system's own server may
// simply not be running.
bool serverChosen() {
    const char* server = std::getenv("CUPS_SERVER");
    return server && *server;
}

}  // namespace

CupsSession::CupsSession(const CupsLibrary* cups) : cups_(cups), deadline_(Clock::now() + kBudget) {
    if (!cups_) return;
    // A server that hangs up while a job is written costs the job, not the
    // program: the program ignores SIGPIPE (app/main.cpp).
    const std::optional<std::string> chosen = chosenQueue();
    http_ = cups_->httpConnect2(cups_->cupsServer(), cups_->ippPort(), nullptr, AF_UNSPEC,
                                cups_->cupsEncryption(), 1, kConnectMsec, nullptr);
    if (chosen) {
        // The user named a CUPS queue: that one or nothing.
        queue_ = *chosen;
        route_ = http_ ? Route::Queue : Route::Unavailable;
    } else if (!http_) {
        route_ = serverChosen() ? Route::Unavailable : Route::ParallelPort;
    } else {
        findServerDefault();
    }
}

CupsSession::~CupsSession() {
    if (http_) cups_->httpClose(http_);
}

bool CupsSession::armTimeout() {
    const std::chrono::duration<double> left = deadline_ - Clock::now();
    if (left.count() <= 0) return false;
    cups_->httpSetTimeout(http_, std::min(left.count(), kWaitSeconds), giveUp, nullptr);
    return true;
}

void CupsSession::findServerDefault() {
    route_ = Route::Unavailable;
    if (!armTimeout()) return;
    ipp_t* request = cups_->ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char* const kWanted[] = {"printer-name"};
    cups_->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1,
                         nullptr, kWanted);
    ipp_t* response = cups_->cupsDoRequest(http_, request, "/");  // frees the request
    if (response) {
        const ipp_status_t status = cups_->ippGetStatusCode(response);
        ipp_attribute_t* name = cups_->ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
        const char* text = name ? cups_->ippGetString(name, 0, nullptr) : nullptr;
        if (succeeded(status) && text && *text) {
            queue_ = text;
            route_ = Route::Queue;
        } else if (status == IPP_STATUS_ERROR_NOT_FOUND) {
            route_ = Route::ParallelPort;  // the server answered: it has no default
        }
    }
    cups_->ippDelete(response);
}

std::string CupsSession::printerUri() const {
    char uri[HTTP_MAX_URI];
    cups_->httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            cups_->ippPort(), "/printers/%s", queue_.c_str());
    return uri;
}

bool CupsSession::ready() {
    if (route_ != Route::Queue || !armTimeout()) return false;
    ipp_t* request = cups_->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        printerUri().c_str());
    static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
    cups_->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                         nullptr, kWanted);
    ipp_t* response = cups_->cupsDoRequest(http_, request, "/");  // frees the request
    bool ok = false;
    if (response && succeeded(cups_->ippGetStatusCode(response))) {
        ipp_attribute_t* state = cups_->ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
        ipp_attribute_t* accepting =
            cups_->ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        const int s = state ? cups_->ippGetInteger(state, 0) : 0;
        ok = accepting && cups_->ippGetBoolean(accepting, 0) &&
             (s == IPP_PSTATE_IDLE || s == IPP_PSTATE_PROCESSING);
    }
    cups_->ippDelete(response);
    return ok;
}

bool CupsSession::print(const PrintJob& job) {
    if (route_ != Route::Queue || !armTimeout()) return false;
    const std::string uri = printerUri();
    const std::string resource = "/printers/" + queue_;
    const std::string name = utf8Name(job.name);
    const std::string text = utf8Text(job.text);

    ipp_t* request = cups_->ippNewRequest(IPP_OP_PRINT_JOB);
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        uri.c_str());
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups_->cupsUser());
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                        name.c_str());
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                        kDocumentFormat);

    // The length announced covers the request's attributes and the document.
    bool sent = cups_->cupsSendRequest(http_, request, resource.c_str(),
                                       cups_->ippLength(request) + text.size()) ==
                HTTP_STATUS_CONTINUE;
    cups_->ippDelete(request);
    if (sent && !text.empty())
        sent = cups_->cupsWriteRequestData(http_, text.data(), text.size()) == HTTP_STATUS_CONTINUE;
    if (!sent) return false;
    ipp_t* response = cups_->cupsGetResponse(http_, resource.c_str());
    const bool ok = response && succeeded(cups_->ippGetStatusCode(response));
    cups_->ippDelete(response);
    return ok;
}

}  // namespace printing
