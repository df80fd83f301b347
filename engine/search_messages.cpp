// The search's status texts.
#include "engine/search_messages.h"

namespace engine {

// A size of 1078 at candidate 513 gives "BMP検出: (1078 Bytes) 513".
std::string foundMessage(std::int64_t size, std::int64_t candidate) {
    return "BMP検出: (" + std::to_string(size) + " Bytes) " + std::to_string(candidate);
}

std::string fileFailureMessage(const platform::FileError& error) {
    using platform::FileOp;
    // The read text is the starting value: Read just breaks and keeps it, as would a value no case
    // names.
    const char* what = "ファイルを読み込めません: ";
    switch (error.op()) {
        case FileOp::Create:
        case FileOp::Write:
        case FileOp::Copy:
        case FileOp::Delete:
            what = "作業ファイルに書き込めません: ";
            break;
        case FileOp::Open:
        case FileOp::Length:
            what = "ファイルを開けません: ";
            break;
        case FileOp::Read:
            break;
        // Returns here because this text ends with the path and takes no reason in brackets.
        case FileOp::Changed:
            return "読み込み中にファイルが変更されました: " + error.path();
    }
    return what + error.path() + " (" + error.reason() + ")";
}

}  // namespace engine
