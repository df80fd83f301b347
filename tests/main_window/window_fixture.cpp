// WindowTest's seams and the small source most cases search.
#include "tests/main_window/window_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/japanese_reason.h"
#include "tests/support/search_fixture.h"

namespace mainwindowtest {

// The window is a member, so it already exists and holds the desktop's services when this body
// runs. The recorders hang on `desktop` afterwards, and each captures `this`, so they write into
// the lists of this very case.
WindowTest::WindowTest() {
    window.setDropLoop(DropLoop::Manual);
    desktop.endProgram = [this](int status) { endStatuses.push_back(status); };
    desktop.help = [this](const platform::HelpCall& call) { helpCalls.push_back(call); };
    desktop.chooseFile = [this](const platform::DialogRequest& request) {
        dialogs.push_back(request);
        // The answer starts out as nullopt, so a dialog for which no answer is queued counts as
        // cancelled instead of blocking the case.
        std::optional<QString> answer;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            // The answer just given is removed, so the next dialog gets the one after it.
            m_answers.erase(m_answers.begin());
        }
        return answer;
    };
}

WindowTest::~WindowTest() {
    // Drops a case left in the queue must not reach the next case's window.
    while (window.takeDrop()) {
    }
}

void WindowTest::showWindow() { window.Show(); }

std::string WindowTest::makeFile(const std::string& name, const samples::Bytes& bytes) const {
    return folder.write(name, bytes);
}

std::vector<WindowTest::RefusedSource> WindowTest::refusedSources() const {
    // The file is written before its permissions are taken away, as writing needs them. Its ten
    // bytes of content play no part.
    const std::string unreadable = makeFile("locked.exe", samples::filler(10));
    ::chmod(unreadable.c_str(), 0);
    const std::string folderPath = (folder.path() / "a folder").string();
    std::filesystem::create_directory(folderPath);
    std::vector<RefusedSource> sources = {
        {(folder.path() / "missing.exe").string(), platform::japaneseSystemReason(ENOENT)},
        {folderPath, platform::japaneseSystemReason(EISDIR)},
    };
    // Permissions do not hold the superuser back, so the unreadable case needs an ordinary user.
    if (::geteuid() != 0) sources.push_back({unreadable, platform::japaneseSystemReason(EACCES)});
    return sources;
}

// The new list replaces any answers still unused; it is not added to them.
void WindowTest::answerDialogs(std::vector<std::optional<QString>> answers) {
    m_answers = std::move(answers);
}

std::vector<QString> WindowTest::messages() const {
    std::vector<QString> texts;
    // The spy keeps one argument list per emission, in order, and the message text is its first
    // argument.
    for (const QList<QVariant>& args : shown) texts.push_back(args.at(0).toString());
    return texts;
}

Fixture makeFixture() {
    Fixture f;
    f.bytes = samples::filler(40000);
    const samples::Bytes bmp = samples::makeBmpFile(8, 4, 24);
    const samples::Bytes dib = samples::makeDib(4, 4, 24);
    f.bmpAt = 1001;
    f.bmpSize = static_cast<std::int32_t>(bmp.size());
    f.dibAt = 33001;
    // biSizeImage sits at offset 20 of the information header, little-endian.
    f.dibImageSize = dib[20] | (dib[21] << 8) | (dib[22] << 16) | (dib[23] << 24);
    testsupport::placeAt(f.bytes, f.bmpAt, bmp);
    testsupport::placeAt(f.bytes, f.dibAt, dib);
    return f;
}

void writeFileAt(const std::string& path, const samples::Bytes& bytes) {
    // Opening with trunc drops the former content, so a shorter rewrite leaves no old tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace mainwindowtest
