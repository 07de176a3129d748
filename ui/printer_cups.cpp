/*
 * Asks the CUPS server about the default destination and sends it raw jobs. The constructor
 * connects and looks the destination up, ready() queries its state and print() submits one
 * document, all over one connection. They share a deadline set at construction, which armTimeout
 * checks before the lookup and each request. If connecting or the lookup fails, dest_ stays null
 * and both calls return false.
 */
#include "ui/printer_cups.h"

#include <sys/socket.h>

#include <algorithm>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// A visit starts no request after two seconds; connecting and each wait for
// the server take at most one second (libcups adds up to one second of its
// own while it waits for a "100 Continue").
constexpr auto kBudget = std::chrono::seconds(2);
constexpr int kConnectMsec = 1000;
constexpr double kWaitSeconds = 1.0;

// Called by libcups when a wait runs out: 0 means give up.
int giveUp(http_t*, void*) { return 0; }

// Statuses from IPP_STATUS_OK up to this one are successes, so a job taken with some attributes
// ignored or substituted still counts.
bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

CupsSession::CupsSession() : deadline_(Clock::now() + kBudget) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectMsec, nullptr);
    // A null name asks for the default destination.
    if (http_ && armTimeout()) dest_ = cupsGetNamedDest(http_, nullptr, nullptr);
}

CupsSession::~CupsSession() {
    if (dest_) cupsFreeDests(1, dest_);
    if (http_) httpClose(http_);
}

// Needs an open http_; callers make sure by testing http_ or dest_ first. The wait shrinks near
// the deadline: with 1.5 seconds left it is 1 second, with 0.4 left it is 0.4.
bool CupsSession::armTimeout() {
    const std::chrono::duration<double> left = deadline_ - Clock::now();
    if (left.count() <= 0) return false;
    httpSetTimeout(http_, std::min(left.count(), kWaitSeconds), giveUp, nullptr);
    return true;
}

// Needs a non-null dest_. Without an advertised address it builds that of a queue of the same name
// on localhost.
std::string CupsSession::printerUri() const {
    const char* known = cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
    if (known) return known;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", dest_->name);
    return uri;
}

bool CupsSession::ready() {
    if (!dest_ || !armTimeout()) return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri().c_str());
    static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  kWanted);
    ipp_t* response = cupsDoRequest(http_, request, "/");  // frees the request
    bool ok = false;
    if (response && succeeded(ippGetStatusCode(response))) {
        ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
        ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        // A missing state becomes 0, which is neither idle nor processing, so the printer counts
        // as not ready. A stopped printer is refused too, even if it still accepts jobs.
        const int s = state ? ippGetInteger(state, 0) : 0;
        ok = accepting && ippGetBoolean(accepting, 0) &&
             (s == IPP_PSTATE_IDLE || s == IPP_PSTATE_PROCESSING);
    }
    ippDelete(response);
    return ok;
}

bool CupsSession::print(const std::string& data) {
    if (!dest_ || !armTimeout()) return false;
    const std::string uri = printerUri();
    char scheme[32], userpass[256], host[256], resource[1024];
    int port = 0;
    // Only the resource path is used afterwards; the request itself travels over the connection
    // already open in http_.
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userpass,
                        sizeof userpass, host, sizeof host, &port, resource,
                        sizeof resource) < HTTP_URI_STATUS_OK)
        return false;

    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "pxm");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_RAW);

    // The length announced covers the request's attributes and the document.
    bool sent = cupsSendRequest(http_, request, resource, ippLength(request) + data.size()) ==
                HTTP_STATUS_CONTINUE;
    // Unlike cupsDoRequest, cupsSendRequest does not free the request. It is deleted only now
    // because ippLength and the sending both needed it.
    ippDelete(request);
    if (sent && !data.empty())
        sent = cupsWriteRequestData(http_, data.data(), data.size()) == HTTP_STATUS_CONTINUE;
    if (!sent) return false;
    ipp_t* response = cupsGetResponse(http_, resource);
    // No response at all counts as a failure, just like an error status.
    const bool ok = response && succeeded(ippGetStatusCode(response));
    ippDelete(response);
    return ok;
}

}  // namespace ui
