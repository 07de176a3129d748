/*
 * Turns a caught exception into one line on a stream and an exit status, by throwing it again and
 * letting the catch clauses sort it by type.
 */
#include "app/exit_status.h"

#include <new>

#include "core/files/file_failure.h"
#include "core/text/terminal_text.h"
#include "terminal/terminal_error.h"

namespace app {

ExitStatus reportFailure(std::exception_ptr failure, std::FILE* err) {
    try {
        std::rethrow_exception(failure);
    } catch (const core::DataFileError& e) {
        std::fprintf(err, "pxm: %s: %s\n", e.failure().c_str(), core::terminalSafe(e.file()).c_str());
        return kFailure;
    } catch (const terminal::TerminalError& e) {
        std::fprintf(err, "pxm: %s\n", e.what());
        return kFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "pxm: out of memory\n");
        return kFailure;
    } catch (const std::exception& e) {
        // std::bad_alloc derives from std::exception, so its clause has to stay above this one.
        std::fprintf(err, "pxm: internal error: %s\n", e.what());
    } catch (...) {
        // Like the clause before it, falls through to the status below.
        std::fprintf(err, "pxm: internal error\n");
    }
    return kInternalError;
}

}  // namespace app
