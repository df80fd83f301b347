// failureText and isReadFailure.
#include "cli/failure_text.h"

namespace cli {

// Changed counts as reading, because it concerns a source; an operation not listed here makes
// failureText say "cannot write".
bool isReadFailure(const platform::FileError& error) {
    using platform::FileOp;
    return error.op() == FileOp::Open || error.op() == FileOp::Read || error.op() == FileOp::Length ||
           error.op() == FileOp::Changed;
}

std::string failureText(const platform::FileError& error) {
    // Must come before the isReadFailure test, which is also true for Changed.
    if (error.op() == platform::FileOp::Changed) return error.path() + ": " + error.reason();
    return std::string(isReadFailure(error) ? "cannot read " : "cannot write ") + error.path() + ": " +
           error.reason();
}

}  // namespace cli
