// The ｵﾌﾟｼｮﾝ menu's options are kept between runs: a run without a settings file (or with one it cannot
// read) starts exactly as designed and writes nothing; what the user chose comes back in the next run.
// Every case uses a settings file of its own in the test's folder, never the user's.
#include "windows/main/stored_options.h"

#include <QSettings>
#include <QTest>
#include <cerrno>
#include <filesystem>

#include "platform/japanese_reason.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

class StoredOptions : public WindowTest {
  protected:
    std::string settingsPath() const { return (folder.path() / "imsift.conf").string(); }
    std::unique_ptr<QSettings> settingsFile() const {
        return std::make_unique<QSettings>(QString::fromStdString(settingsPath()), QSettings::IniFormat);
    }
};

// What the first run shows: the file method, no validation, one viewer after another, pictures stretched.
void expectFirstRunOptions(const frmImsift& window) {
    EXPECT_TRUE(window.OptSerch(0).Value());
    EXPECT_FALSE(window.OptSerch(1).Value());
    EXPECT_TRUE(window.mode_file.isChecked());
    EXPECT_FALSE(window.validate.isChecked());
    EXPECT_FALSE(window.view_list.isChecked());
    EXPECT_FALSE(window.keep_aspect.isChecked());
    EXPECT_EQ(window.Frame1.caption(), QStringLiteral("ｻｰﾁ方式"));
    EXPECT_EQ(window.options(), mainwindow::WindowOptions{});
}

TEST_F(StoredOptions, ARunWithoutASettingsFileStartsAsDesignedAndWritesNothing) {
    window.useStoredOptions(settingsFile());
    showWindow();
    expectFirstRunOptions(window);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(StoredOptions, WhatTheUserChoseComesBackInTheNextRun) {
    window.useStoredOptions(settingsFile());
    showWindow();
    window.mode_info.action()->trigger();
    window.validate.action()->trigger();
    window.view_list.action()->trigger();
    window.keep_aspect.action()->trigger();
    EXPECT_TRUE(window.keep_aspect.isChecked());
    ASSERT_TRUE(std::filesystem::exists(settingsPath())) << "written at once: the program may end any time";

    engine::SearchState nextState;
    frmImsift next(nextState, desktop.services());
    next.useStoredOptions(settingsFile());
    EXPECT_TRUE(next.OptSerch(1).Value());
    EXPECT_TRUE(next.mode_info.isChecked());
    EXPECT_TRUE(next.validate.isChecked());
    EXPECT_TRUE(next.view_list.isChecked());
    EXPECT_TRUE(next.keep_aspect.isChecked());
    EXPECT_EQ(next.Frame1.caption(), QStringLiteral("ｻｰﾁ方式 (ﾍｯﾀﾞ検証)"));

    // Back to the file method with the option button itself: kept as well.
    QTest::mouseClick(&next.OptSerch(0), Qt::LeftButton);
    EXPECT_EQ(mainwindow::loadOptions(*settingsFile()).method, engine::SearchMethod::FileHeader);
}

TEST_F(StoredOptions, AFileThatCannotBeWrittenIsToldOnceAndTheOptionsStillWork) {
    // The settings file's name is taken by a folder.
    std::filesystem::create_directory(settingsPath());
    std::vector<QString> boxes;
    desktop.showMessage = [&](const platform::MsgBoxRequest& r) { boxes.push_back(r.text); };
    window.useStoredOptions(settingsFile());
    showWindow();
    window.validate.action()->trigger();
    window.keep_aspect.action()->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("オプションを保存できません: ") +
                                    QString::fromStdString(settingsPath()) + QStringLiteral("\n(") +
                                    QString::fromStdString(platform::japaneseSystemReason(EISDIR)) + u')'))
        << boxes[0].toStdString();
    EXPECT_TRUE(window.validate.isChecked());
    EXPECT_TRUE(window.keep_aspect.isChecked());
}

TEST_F(StoredOptions, AFileItCannotReadGivesTheFirstRunsOptions) {
    {
        QSettings file(QString::fromStdString(settingsPath()), QSettings::IniFormat);
        file.setValue(mainwindow::kMethodKey, QStringLiteral("both"));
        file.setValue(mainwindow::kValidateKey, QStringLiteral("maybe"));
        file.setValue(mainwindow::kShowListKey, QStringLiteral("yes"));
        file.setValue(mainwindow::kKeepProportionsKey, 7);
    }
    window.useStoredOptions(settingsFile());
    showWindow();
    expectFirstRunOptions(window);
}

TEST_F(StoredOptions, TheProgramsFileLiesInItsOwnFolderOfTheConfigurationHome) {
    const std::unique_ptr<QSettings> settings = mainwindow::programSettings();
    EXPECT_TRUE(settings->fileName().endsWith(QStringLiteral("/imsift/imsift.conf")))
        << settings->fileName().toStdString();
}

}  // namespace
}  // namespace mainwindowtest
