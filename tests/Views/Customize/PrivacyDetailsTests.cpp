/*
 * Checks the wording and marks of the privacy sheet, then opens it from the Appearance page and
 * closes it by keyboard. Labels are found by object name and come in creation order, so an index
 * such as sent[2] names a fixed row; adding or moving a row means changing the counts and indexes
 * here.
 */
#include "CustomizeTestSupport.h"
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/PrivacyDetails.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tovrel;

TEST(PrivacyDetailsTests, SaysWhatALinuxInstallationSends) {
    PrivacyDetails sheet(std::string("Lantern Analytics"));
    EXPECT_EQ(sheet.size(), QSize(460, 520));
    const QStringList sent = test::labelTexts(sheet, "sentItem");
    // Stops the test on a wrong count, since the indexing below would otherwise run past the list.
    ASSERT_EQ(sent.size(), 8);
    EXPECT_EQ(sent[2], "That this is a Linux computer, its processor architecture, and the versions of the operating "
                       "system and Tovrel.");
    EXPECT_EQ(sent[4], "A random installation identifier, made on this computer and used for nothing else.");
    const QStringList never = test::labelTexts(sheet, "neverSentItem");
    ASSERT_EQ(never.size(), 5);
    EXPECT_EQ(never[0], "Your email address, your account name or your computer's name.");
    EXPECT_TRUE(never[2].endsWith(QString::fromUtf8("reported only as \"custom\".")));
    for (const QStringList& all : {sent, never})
        for (const QString& text : all) EXPECT_FALSE(text.contains("Mac")) << text.toStdString();

    const auto intro = sheet.findChild<QLabel*>("privacyIntroduction");
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->text().startsWith("Every installation of Tovrel is registered with its developer, using "
                                         "Lantern Analytics: the nickname you gave"));
    // Plain text matters because the analytics name is inserted into the sentence: any markup in
    // it is shown as typed, not interpreted.
    EXPECT_EQ(intro->textFormat(), Qt::PlainText);
    // Without a name the ", using ..." clause goes and the colon directly follows "developer".
    EXPECT_TRUE(PrivacyDetails::introduction(std::nullopt)
                    .startsWith("Every installation of Tovrel is registered with its developer: the nickname"));
}

TEST(PrivacyDetailsTests, SentRowsCarryQuietChecksAndTheOthersOrangeCrosses) {
    PrivacyDetails sheet;
    const auto checks = sheet.findChildren<QLabel*>("sentMark");
    const auto crosses = sheet.findChildren<QLabel*>("neverSentMark");
    // The counts equal those of the text rows in the test above: one mark for each row.
    ASSERT_EQ(checks.size(), 8);
    ASSERT_EQ(crosses.size(), 5);
    // Drawn marks: no character a font might lack.
    EXPECT_TRUE(checks[0]->text().isEmpty());
    EXPECT_FALSE(checks[0]->pixmap().isNull());
    EXPECT_FALSE(crosses[0]->pixmap().isNull());
    EXPECT_EQ(crosses[0]->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    EXPECT_NE(checks[0]->palette().color(QPalette::WindowText), QColor(255, 149, 0));
}

TEST(PrivacyDetailsTests, TheAppearancePageOpensItAndReturnClosesIt) {
    // The model refers to the fixture and the page to the model, so they are declared in that
    // order and destroyed in reverse.
    test::SettingsFixture fixture;
    auto model = fixture.makeViewModel();
    AppearancePage page(*model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QPushButton* button = nullptr;
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == "View Privacy Details") button = b;
    ASSERT_TRUE(button);
    // The button stays disabled until the page is given a function that makes the sheet.
    EXPECT_FALSE(button->isEnabled());
    page.setPrivacyDetails([] { return new PrivacyDetails; });
    ASSERT_TRUE(button->isEnabled());
    button->click();
    // The click returns with the sheet still open, so the test can go on to drive it.
    QDialog* sheet = page.findChild<QDialog*>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->windowRole(), PrivacyDetails::kWindowRole);
    // Becomes null if closing deletes the dialog, so the loop can look at it without touching a
    // dead object. Deleted and hidden both count as closed.
    QPointer<QDialog> watched(sheet);
    QTest::keyClick(sheet->findChild<PrivacyDetails*>(), Qt::Key_Return);
    // Waits at most 100 times 20 ms, about two seconds, and handles events meanwhile so that the
    // closing can finish.
    for (int i = 0; i < 100 && watched && watched->isVisible(); ++i) QTest::qWait(20);
    EXPECT_TRUE(!watched || !watched->isVisible());
}
