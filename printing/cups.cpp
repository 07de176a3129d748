#include "printing/cups.h"

#include <signal.h>
#include <sys/socket.h>

#include <algorithm>

namespace printing {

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

bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

CupsSession::CupsSession(const CupsLibrary* cups) : cups_(cups), deadline_(Clock::now() + kBudget) {
    if (!cups_) return;
    // A server that hangs up while a job is written must cost the job, not
    // the program. libcups ignores SIGPIPE as well, but only as a side
    // effect of its first connection.
    signal(SIGPIPE, SIG_IGN);
    http_ = cups_->httpConnect2(cups_->cupsServer(), cups_->ippPort(), nullptr, AF_UNSPEC,
                                cups_->cupsEncryption(), 1, kConnectMsec, nullptr);
    if (http_ && armTimeout()) dest_ = cups_->cupsGetNamedDest(http_, nullptr, nullptr);
}

CupsSession::~CupsSession() {
    if (dest_) cups_->cupsFreeDests(1, dest_);
    if (http_) cups_->httpClose(http_);
}

bool CupsSession::armTimeout() {
    const std::chrono::duration<double> left = deadline_ - Clock::now();
    if (left.count() <= 0) return false;
    cups_->httpSetTimeout(http_, std::min(left.count(), kWaitSeconds), giveUp, nullptr);
    return true;
}

std::string CupsSession::printerUri() const {
    const char* known =
        cups_->cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
    if (known) return known;
    char uri[HTTP_MAX_URI];
    cups_->httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            cups_->ippPort(), "/printers/%s", dest_->name);
    return uri;
}

bool CupsSession::ready() {
    if (!dest_ || !armTimeout()) return false;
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

bool CupsSession::print(const std::string& data) {
    if (!dest_ || !armTimeout()) return false;
    const std::string uri = printerUri();
    char scheme[32], userpass[256], host[256], resource[1024];
    int port = 0;
    if (cups_->httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userpass,
                               sizeof userpass, host, sizeof host, &port, resource,
                               sizeof resource) < HTTP_URI_STATUS_OK)
        return false;

    ipp_t* request = cups_->ippNewRequest(IPP_OP_PRINT_JOB);
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        uri.c_str());
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups_->cupsUser());
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "pxm");
    cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                        CUPS_FORMAT_RAW);

    // The length announced covers the request's attributes and the document.
    bool sent =
        cups_->cupsSendRequest(http_, request, resource, cups_->ippLength(request) + data.size()) ==
        HTTP_STATUS_CONTINUE;
    cups_->ippDelete(request);
    if (sent && !data.empty())
        sent = cups_->cupsWriteRequestData(http_, data.data(), data.size()) == HTTP_STATUS_CONTINUE;
    if (!sent) return false;
    ipp_t* response = cups_->cupsGetResponse(http_, resource);
    const bool ok = response && succeeded(cups_->ippGetStatusCode(response));
    cups_->ippDelete(response);
    return ok;
}

}  // namespace printing
