/*
 * Tests the support sheet from the payment link and its QR code to the copy feedback and closing.
 * The feedback runs on a hand-moved clock: the sheet owns the scheduler, while the test shares its
 * state and decides when time passes. That shared state outlives the sheet, so the test can see
 * whether closing withdrew the pending call.
 */
#include "Views/Customize/SupportSheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>

using namespace tovrel;

namespace {

// A scheduler on a clock the test moves.
class ManualScheduler final : public FeedbackScheduler {
public:
    // Holds at most one pending call; a new start replaces the deadline and the call together.
    struct State {
        double now = 0;
        std::optional<double> deadline;
        std::function<void()> call;
        void advance(double seconds) {
            now += seconds;
            if (deadline && now >= *deadline) {
                // The deadline and the call are cleared before firing, so a callback that starts
                // the scheduler again keeps its new deadline.
                deadline.reset();
                auto fire = std::move(call);
                // A moved-from std::function has an unspecified value, so it is emptied
                // explicitly.
                call = nullptr;
                if (fire) fire();
            }
        }
    };
    explicit ManualScheduler(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void start(double seconds, std::function<void()> call) override {
        state_->deadline = state_->now + seconds;
        state_->call = std::move(call);
    }
    void cancel() override {
        state_->deadline.reset();
        state_->call = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

const SupportSheet::Payment example{"maker@example", "Sam Example"};

} // namespace

TEST(SupportSheet, PaymentLink) {
    EXPECT_EQ(SupportSheet::paymentLink(example), "upi://pay?pa=maker@example&pn=Sam%20Example&cu=INR");
    // An empty name drops the pn field altogether, and the & in the address becomes %26 so it
    // cannot begin another field. The @ stays as it is.
    EXPECT_EQ(SupportSheet::paymentLink({"a&b@bank", ""}), "upi://pay?pa=a%26b@bank&cu=INR");
    EXPECT_FALSE(SupportSheet::isAvailable({"", "Sam"}));
    EXPECT_TRUE(SupportSheet::isAvailable(example));
}

TEST(SupportSheet, QRCodeHasAQuietZoneAndBlackModules) {
    const QImage code = SupportSheet::qrCode(SupportSheet::paymentLink(example));
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    // Version 1 is 21 modules; every version adds 4; plus 4 quiet modules on each side.
    EXPECT_EQ((code.width() - 8 - 21) % 4, 0);
    // Row 3 and column 3 are the innermost of the four quiet lines, so they must be white along
    // their full length. The first module starts at pixel 4, which also shows one pixel per
    // module.
    for (int i = 0; i < code.width(); ++i) {
        EXPECT_EQ(qGray(code.pixel(i, 3)), 255);
        EXPECT_EQ(qGray(code.pixel(3, i)), 255);
    }
    EXPECT_EQ(qGray(code.pixel(4, 4)), 0); // the finder pattern's corner
}

TEST(SupportSheet, CopyFeedbackRestartsAndEndsWithTheSheet) {
    auto state = std::make_shared<ManualScheduler::State>();
    QWidget opener;
    auto* sheet = new SupportSheet(&opener, example, std::make_unique<ManualScheduler>(state));
    ASSERT_NE(sheet->qrLabel(), nullptr);
    sheet->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "maker@example");
    EXPECT_TRUE(sheet->hasCopied());
    // The first copy is due to reset at 2.5 s and the second, made at 1 s, at 3.5 s. At 3 s the
    // feedback must still show, which it would not on the old deadline; at 3.6 s it is gone.
    state->advance(1);
    sheet->copyButton()->click();
    state->advance(2);
    EXPECT_TRUE(sheet->hasCopied()) << "2.5 s count from the second copy";
    state->advance(0.6);
    EXPECT_FALSE(sheet->hasCopied());
    EXPECT_EQ(sheet->copyButton()->text(), "Copy UPI ID");

    sheet->copyButton()->click();
    EXPECT_TRUE(state->deadline.has_value());
    delete sheet;
    EXPECT_FALSE(state->deadline.has_value()) << "closing cancels the pending reset";
    // Runs the clock well past the old deadline: a call left behind would now reach into a deleted
    // sheet.
    state->advance(5);
}

TEST(SupportSheet, EscapeAndTheCloseButtonClose) {
    for (bool escape : {true, false}) {
        QWidget opener;
        opener.show();
        QPointer<SupportSheet> sheet = SupportSheet::present(&opener);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowRole(), "support-sheet");
        EXPECT_TRUE(sheet->isVisible());
        if (escape) QTest::keyClick(sheet, Qt::Key_Escape);
        else sheet->closeButton()->click();
        // Deferred deletions wait for an event loop, which does not run here, so they are
        // delivered by hand. The check below accepts a sheet that is deleted or merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!sheet || !sheet->isVisible());
    }
}

TEST(SupportMessage, AmountInBoldAndBalancedBreak) {
    EXPECT_EQ(SupportMessage::styled(false), QString::fromUtf8("Even <b>\u20B91,000</b> helps bring new ideas to life."));
    // The break replaces the space after "bring" instead of joining it, so no stray space is left
    // at the line's end.
    EXPECT_EQ(SupportMessage::styled(true), QString::fromUtf8("Even <b>\u20B91,000</b> helps bring<br>new ideas to life."));
}
