// The toolkit's own texts in Japanese: the buttons of a message box such as the overwrite question, and
// the file dialog's buttons, once the translations are installed.
#include "platform/gui/toolkit_texts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/common_dialog.h"

namespace platform {
namespace {

TEST(ToolkitTexts, MessageBoxAndFileDialogButtonsSpeakJapanese) {
    ASSERT_TRUE(installJapaneseToolkitTexts());
    QMessageBox question(QMessageBox::Warning, QStringLiteral("ビットマップを保存する"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    // The overwrite question's own text.
    EXPECT_TRUE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .contains(QStringLiteral("既に存在します")));

    const std::unique_ptr<QFileDialog> dialog =
        CommonDialog::buildDialog(DialogRequest{DialogAction::Open,
                                                QStringLiteral("実行形式ファイルを開く"),
                                                QStringLiteral("All Files(*.*)|*.*"),
                                                kFlagHideReadOnly,
                                                {}},
                                  nullptr);
    QStringList buttons;
    for (const QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons()) buttons << button->text();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
}

}  // namespace
}  // namespace platform
