// The search's status texts.
#include "windows/status_texts/search_messages.h"

#include "platform/japanese_reason.h"

namespace mainwindow {

// Words search reports and file errors for the user. statusText chooses by the report's stage,
// passing a found image to foundMessage and a failure to fileFailureMessage, which also serves
// callers holding just a FileError. An ImageFound report must carry its image and a Failed one its
// error, since both are dereferenced untested. A size of 1078 at 55 reads "BMP検出: (1078 Bytes)
// 55".
std::string foundMessage(std::int64_t size, std::int64_t candidate) {
    return "BMP検出: (" + std::to_string(size) + " Bytes) " + std::to_string(candidate);
}

std::string fileFailureMessage(const platform::FileError& error) {
    using platform::FileOp;
    // Starts as the wording for a failed read, so the Read case below has nothing to set.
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
        case FileOp::Changed:
            // Returns early, as this text already states the cause and takes no reason in
            // brackets.
            return "読み込み中にファイルが変更されました: " + error.path();
    }
    return what + error.path() + " (" + platform::japaneseReason(error) + ")";
}

std::string statusText(const engine::SearchReport& report) {
    using engine::SearchMethod;
    using engine::SearchStage;
    // Matters only to the Started and ImageDone texts.
    const bool byFile = report.method == SearchMethod::FileHeader;
    switch (report.stage) {
        case SearchStage::Started:
            return byFile ? "ファイルヘッダ処理を開始" : "インフォヘッダ処理を開始";
        case SearchStage::ImageFound:
            return foundMessage(report.image->size, report.image->candidate);
        case SearchStage::ImageDone:
            return byFile ? "ファイルヘッダ処理中" : "インフォヘッダ処理中";
        case SearchStage::Finished:
            return kSearchFinished;
        case SearchStage::Stopped:
            return kSearchStopped;
        case SearchStage::Failed:
            return fileFailureMessage(*report.error);
    }
    return {};
}

}  // namespace mainwindow
