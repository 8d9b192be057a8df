#include "Views/Customize/SupportSheet.h"

#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Customize/ToneLabel.h"
#include "Views/Library/FadeTransition.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <qrencode.h>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

// Holds at most one pending call beside a single-shot timer; both are used together, so an idle
// scheduler has a stopped timer and an empty call.
class QtFeedbackScheduler final : public FeedbackScheduler {
public:
    QtFeedbackScheduler() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The call is moved out before it runs, so it may itself start or cancel this
            // scheduler without destroying the function being executed. A moved-from std::function
            // has no specified content, hence the explicit reset.
            auto call = std::move(call_);
            call_ = nullptr;
            if (call) call();
        });
    }
    // Starting a running QTimer restarts it, so the new call gets its full delay. Fractions of a
    // millisecond are cut: 2.5 seconds gives 2500.
    void start(double seconds, std::function<void()> call) override {
        call_ = std::move(call);
        timer_.start(int(seconds * 1000));
    }
    void cancel() override {
        timer_.stop();
        call_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> call_;
};

// The circled cross in the top trailing corner.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent) {
        // The 19-pixel circle has 12 pixels around it (12 + 19 + 12 = 43), which makes the
        // clickable area much larger than the drawing.
        setFixedSize(43, 43);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip("Close (Esc)");
        setAccessibleName("Close");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(12, 12, 19, 19);
        p.setPen(Qt::NoPen);
        p.setBrush(CustomizeTheme::tertiary(palette()));
        p.drawEllipse(circle);
        // The cross takes the window's background colour, so it looks cut out of the disc in light
        // and dark palettes alike.
        QPen pen(palette().color(QPalette::Window), 1.8, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const QPointF c = circle.center();
        p.drawLine(c + QPointF(-3.6, -3.6), c + QPointF(3.6, 3.6));
        p.drawLine(c + QPointF(-3.6, 3.6), c + QPointF(3.6, -3.6));
    }
};

// Percent-encoding leaves only ASCII, so Latin-1 loses nothing. "A & b@c" becomes "A%20%26%20b@c",
// and the ampersand cannot start a new link parameter.
QString encoded(const std::string& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value), "@"));
}

} // namespace

// --- SupportMessage ----------------------------------------------------------------------------

QString SupportMessage::styled(bool balanced) {
    // Escaping comes first; done after the replacements it would turn the added tags into visible
    // text.
    QString text = QString::fromUtf8(sentence).toHtmlEscaped();
    // The space before "new" is replaced along with the word, so the second line does not begin
    // with a blank.
    if (balanced) text.replace(QStringLiteral(" new ideas"), QStringLiteral("<br>new ideas"));
    text.replace(QString::fromUtf8("\u20B91,000"), QString::fromUtf8("<b>\u20B91,000</b>"));
    return text;
}

SupportMessage::SupportMessage(double size, bool balanced, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<div style=\"line-height:118%\">%1</div>").arg(styled(balanced)));
    setAlignment(Qt::AlignHCenter);
    // The balanced form brings its own line break, and wrapping could add a second one.
    setWordWrap(!balanced);
    QFont f = font();
    // Converts pixels at 96 dots per inch to points: a size of 15 gives 11.25.
    f.setPointSizeF(size * 0.75);
    setFont(f);
    applyTone();
}

void SupportMessage::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTone();
}

// setPalette sends another PaletteChange, which comes back here through changeEvent; applying_
// ends that recursion at its first step.
void SupportMessage::applyTone() {
    if (applying_) return;
    applying_ = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, CustomizeTheme::withOpacity(CustomizeTheme::primary(p), 0.85));
    setPalette(p);
    applying_ = false;
}

// --- FeedbackScheduler -------------------------------------------------------------------------

std::unique_ptr<FeedbackScheduler> FeedbackScheduler::timer() { return std::make_unique<QtFeedbackScheduler>(); }

// --- SupportSheet ------------------------------------------------------------------------------

SupportSheet::Payment SupportSheet::buildPayment() {
    return {AppConstants::Creator::upiID(), AppConstants::Creator::signature()};
}

// An empty id is not refused here and would give a link with an empty pa; isAvailable is the check
// for that.
QString SupportSheet::paymentLink(const Payment& payment) {
    QString link = QStringLiteral("upi://pay?pa=") + encoded(payment.id);
    if (!payment.signature.empty()) link += QStringLiteral("&pn=") + encoded(payment.signature);
    return link + QStringLiteral("&cu=INR");
}

QImage SupportSheet::qrCode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text. The result belongs
    // to this function and is freed once its modules are copied.
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code) {
        Logger::app().error("The payment QR code could not be encoded.");
        return {};
    }
    constexpr int quiet = 4;
    const int width = code->width;
    // The margin counts on both sides: a 33-module symbol gives a 41-pixel image. The white fill
    // already forms the quiet zone, so the loop sets only the black modules, which are marked by
    // the lowest bit of each data byte.
    QImage image(width + 2 * quiet, width + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1) image.setPixel(x + quiet, y + quiet, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}

SupportSheet::SupportSheet(QWidget* opener, Payment payment, std::unique_ptr<FeedbackScheduler> scheduler)
    : QDialog(opener, Qt::Dialog | Qt::FramelessWindowHint), payment_(std::move(payment)),
      scheduler_(std::move(scheduler)) {
    setWindowRole(QStringLiteral("support-sheet"));
    setWindowTitle("Support Tovrel Development");
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(380);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 22 + 8, 26, 22);
    column->setSpacing(16);

    auto* title = new ToneLabel("Support Tovrel Development", TextStyle::title);
    QFont titleFont = CustomizeTheme::font(TextStyle::title, font(), QFont::DemiBold);
    titleFont.setPointSizeF(22 * 0.75);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    auto* header = new QVBoxLayout;
    header->setSpacing(10);
    header->addWidget(title);
    header->addWidget(new SupportMessage(15, false));
    column->addLayout(header);

    const QImage code = qrCode(paymentLink(payment_));
    if (!code.isNull()) {
        qr_ = new QLabel;
        qr_->setObjectName("CreatorUPIQR");
        qr_->setFixedSize(200, 200);
        qr_->setAlignment(Qt::AlignCenter);
        const double scale = devicePixelRatioF();
        // A whole number of device pixels per module keeps every module sharp.
        const int modules = std::max(1, int(200 * scale) / code.width());
        // For a 41-pixel code, scale 1 gives 200 / 41 = 4 device pixels a module (164 in all) and
        // scale 2 gives 400 / 41 = 9 (369). The lower bound of 1 covers a code wider than the
        // label, and the fast transformation copies pixels without blending them.
        QPixmap pixmap = QPixmap::fromImage(code.scaled(code.size() * modules, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pixmap.setDevicePixelRatio(scale);
        qr_->setPixmap(pixmap);
        // The plate paints nothing itself: paintEvent finds it as the parent of qr_ and draws the
        // white box at its place, so the label must stay its direct child.
        auto* plate = new QWidget;
        plate->setObjectName("qrPlate");
        plate->setFixedSize(220, 220);
        auto* plateLayout = new QVBoxLayout(plate);
        plateLayout->setContentsMargins(10, 10, 10, 10);
        plateLayout->addWidget(qr_, 0, Qt::AlignCenter);
        column->addWidget(plate, 0, Qt::AlignHCenter);
    }

    auto* upi = new QVBoxLayout;
    upi->setSpacing(6);
    upi->setContentsMargins(6, 0, 6, 0);
    auto* id = new ToneLabel(QStringLiteral("UPI ID: ") + QString::fromStdString(payment_.id), TextStyle::caption,
                             ToneLabel::Tone::secondary);
    QFont mono = id->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    id->setFont(mono);
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    id->setAlignment(Qt::AlignHCenter);
    upi->addWidget(id);
    copy_ = new TovrelPrimaryButton("Copy UPI ID", 44);
    copy_->setObjectName("copyUPI");
    connect(copy_, &QAbstractButton::clicked, this, &SupportSheet::copyUPI);
    upi->addWidget(copy_);
    column->addLayout(upi);

    auto* footer = new ToneLabel("Thank you for using Tovrel.", TextStyle::caption, ToneLabel::Tone::secondary);
    footer->setAlignment(Qt::AlignHCenter);
    footer->setContentsMargins(0, 2, 0, 0);
    column->addWidget(footer);

    // Kept out of the layout: showEvent moves it to the top right corner, and raising it keeps it
    // above the content it may overlap.
    close_ = new CloseButton(this);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
    close_->raise();
}

// The pending call captures this sheet, so it is dropped before the members it would use are
// destroyed.
SupportSheet::~SupportSheet() {
    if (scheduler_) scheduler_->cancel();
}

// Only a sheet made here deletes itself on closing, so the returned pointer must not be kept
// beyond that; one built directly stays with its creator or opener.
SupportSheet* SupportSheet::present(QWidget* opener) {
    auto* sheet = new SupportSheet(opener);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

QAbstractButton* SupportSheet::copyButton() const { return copy_; }

// Each click restarts the delay: with clicks at 0 and 2 seconds, the button changes back at 4.5.
void SupportSheet::copyUPI() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(payment_.id));
    showCopied(true);
    scheduler_->cancel();
    scheduler_->start(copiedSeconds, [this] { showCopied(false); });
}

void SupportSheet::showCopied(bool copied) {
    // Compared before hasCopied_ is overwritten, so a second click while the copied look is
    // showing does not fade again.
    const bool changes = hasCopied_ != copied;
    hasCopied_ = copied;
    // The two looks cross over with the shared ease-out, unless the system reduces motion.
    const bool animated = changes && copy_->isVisible() && !StyleMotion::systemReducesMotion();
    // The fade-out has to begin while the button still has its old text, and the fade-in follows
    // once the new text is set.
    if (animated) FadingSnapshot::fadeOut(copy_, StyleMotion::Kind::hover);
    copy_->setText(copied ? QStringLiteral("\u2713  Copied") : QStringLiteral("Copy UPI ID"));
    if (animated) fadeIn(copy_, StyleMotion::Kind::hover);
}

void SupportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    close_->move(width() - close_->width(), 0);
    if (QWidget* opener = parentWidget()) {
        // Centres the sheet on the opener's whole window, frame included: with a centre of (500,
        // 400), a 380 by 600 sheet goes to (310, 100).
        const QRect over = opener->window()->frameGeometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
}

void SupportSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on pixels, so it stays crisp and inside
    // the window.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.08), 1));
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(card, 18, 18);
    if (qr_) {
        const QWidget* plate = qr_->parentWidget();
        const QRectF box(plate->mapTo(this, QPoint(0, 0)), plate->size());
        // Four faint boxes, largest first and shifted 5 down, add up to a soft shadow: the
        // outermost reaches 9 below the plate, the innermost 6, and the overlap is darkest near
        // the plate.
        for (int i = 4; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 8));
            p.drawRoundedRect(box.adjusted(-i, -i + 5, i, i + 5), 16 + i, 16 + i);
        }
        // White whatever the palette, because the code's black modules need a light ground.
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 16, 16);
    }
}

} // namespace tovrel
