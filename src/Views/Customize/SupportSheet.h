#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;

namespace tovrel {

class TovrelPrimaryButton;

// The one-sentence appeal: "Even ₹1,000 helps bring new ideas to life.", the amount in bold;
// balanced breaks it before "new ideas".
class SupportMessage : public QLabel {
    Q_OBJECT
public:
    static constexpr const char* sentence = "Even \u20B91,000 helps bring new ideas to life.";
    // The sentence as rich text.
    static QString styled(bool balanced);

    explicit SupportMessage(double size = 17, bool balanced = false, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();
    bool applying_ = false;
};

// Runs one call after a delay; starting again replaces the pending call. The sheet owns one.
class FeedbackScheduler {
public:
    virtual ~FeedbackScheduler() = default;
    virtual void start(double seconds, std::function<void()> call) = 0;
    virtual void cancel() = 0;
    static std::unique_ptr<FeedbackScheduler> timer();
};

// The voluntary donation sheet: the maker's payment QR code and id with a copy button. A
// frameless window-modal dialog over its opener; Escape and the close button close it. Only
// offered when the build names a payment id.
class SupportSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr double copiedSeconds = 2.5;

    struct Payment {
        std::string id;        // the UPI id
        std::string signature; // the payee's name in the link; may be empty
    };
    // The build's payment id and signature.
    static Payment buildPayment();
    // Whether a support button may be offered at all.
    static bool isAvailable(const Payment& payment = buildPayment()) { return !payment.id.empty(); }
    // upi://pay?pa=<id>&pn=<name>&cu=INR, each value percent-encoded ("@" kept); no pn without a name.
    static QString paymentLink(const Payment& payment);
    // The QR code of `text`, black modules on white with a four-module quiet zone, one pixel a
    // module; a null image when it cannot be encoded.
    static QImage qrCode(const QString& text);

    explicit SupportSheet(QWidget* opener, Payment payment = buildPayment(),
                          std::unique_ptr<FeedbackScheduler> scheduler = FeedbackScheduler::timer());
    ~SupportSheet() override;

    // Opens the sheet over `opener`, window-modal, and returns at once; it deletes itself when closed.
    static SupportSheet* present(QWidget* opener);

    bool hasCopied() const { return hasCopied_; }
    QAbstractButton* copyButton() const;
    QAbstractButton* closeButton() const { return close_; }
    QLabel* qrLabel() const { return qr_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void copyUPI();
    void showCopied(bool copied);

    Payment payment_;
    std::unique_ptr<FeedbackScheduler> scheduler_;
    bool hasCopied_ = false;
    TovrelPrimaryButton* copy_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QLabel* qr_ = nullptr;
};

} // namespace tovrel
