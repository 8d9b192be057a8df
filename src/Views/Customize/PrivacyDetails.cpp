/*
 * Lays out a fixed-size sheet of constant text: a title and introduction, a list of what is sent,
 * a list of what is not, and a closing note. All of that scrolls, while the hairline and the
 * "Done" bar stay in place below. The lists are static arrays of UTF-8 strings turned into rows by
 * one lambda in the constructor. The button and the Return and Enter shortcuts all lead to
 * dismiss(), which closes whichever window holds the sheet.
 */
#include "Views/Customize/PrivacyDetails.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/SymbolIcon.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

QLabel* wrapped(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    // Keeps the text literal, including a service name supplied by the caller, even if it contains
    // markup characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// Changes a copy of the widget's palette and sets it back, so only the WindowText role, which
// QLabel draws its text with, differs.
void tint(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

} // namespace

// Shown in this order, one row per entry. The length is part of the type declared in the header: a
// ninth string would not compile, while leaving one out would put a null pointer at the end, so
// change both together.
const std::array<const char*, 8> PrivacyDetails::sentItems = {
    "The nickname you typed when you first started Tovrel, or changed it to since.",
    "Your city, region and country, worked out from your internet connection. The address itself is used for that "
    "and never stored.",
    "That this is a Linux computer, its processor architecture, and the versions of the operating system and Tovrel.",
    "When this installation was first and last seen, and how many days it has been used.",
    "A random installation identifier, made on this computer and used for nothing else.",
    "When Tovrel starts, which charm and rope you choose, whether you open the support page, and when you finish the "
    "welcome.",
    "That Tovrel ran today, once a day, and how updates go: available, downloaded, installed, or where one failed.",
    "Crash reports, and how many times Tovrel has crashed, to fix what caused them.",
};

// As with sentItems, the count of five in the header must match the number of strings here.
const std::array<const char*, 5> PrivacyDetails::neverSentItems = {
    "Your email address, your account name or your computer's name.",
    "Your IP address, or a location more exact than your city.",
    "Images you import, or anything about them \u2014 not the file, its name or its size. Charms you make are reported "
    "only as \"custom\".",
    "Where your charm sits on screen, or anything else about your desktop.",
    "Keystrokes, screen contents, other apps, or what you are doing.",
};

const char* const PrivacyDetails::closingNote =
    "This is part of using Tovrel; there is no switch. To have your installation's record deleted, contact the "
    "developer from About.";

QString PrivacyDetails::introduction(const std::optional<std::string>& serviceName) {
    QString text = "Every installation of Tovrel is registered with its developer";
    // None and an empty string are treated alike. With "Acme" the sentence reads "with its
    // developer, using Acme: the nickname you gave"; without a name it reads "with its developer:
    // the nickname you gave". The comma therefore belongs to the optional part and the colon to
    // the text that follows.
    if (serviceName && !serviceName->empty()) text += ", using " + QString::fromStdString(*serviceName);
    text += ": the nickname you gave, roughly where you are, and what you run it on. It is updated when something "
            "changes, and at most once a day to say Tovrel is still in use. Tovrel also reports a few choices you "
            "make, and crashes, so it can be fixed and improved.";
    return text;
}

PrivacyDetails::PrivacyDetails(std::optional<std::string> serviceName, QWidget* parent) : QWidget(parent) {
    setFixedSize(460, 520);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Long text must wrap instead of scrolling sideways; the resizable content and the labels'
    // word wrap make it fit the viewport's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(26);

    const QColor secondary = CustomizeTheme::secondary(palette());
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    QLabel* title = wrapped("What Tovrel collects", CustomizeTheme::font(TextStyle::title, font(), QFont::DemiBold));
    title->setObjectName("privacyTitle");
    header->addWidget(title);
    QLabel* intro = wrapped(introduction(serviceName), CustomizeTheme::font(TextStyle::callout, font()));
    intro->setObjectName("privacyIntroduction");
    tint(intro, secondary);
    header->addWidget(intro);
    column->addLayout(header);

    // `items` is generic because the arrays have 8 and 5 elements and so are different types. The
    // lambda captures by reference, which is fine as it is only called within this constructor.
    const auto section = [&](const char* heading, const auto& items, bool sent) {
        auto* box = new QVBoxLayout;
        box->setSpacing(10);
        box->addWidget(wrapped(heading, CustomizeTheme::font(TextStyle::headline, font(), QFont::DemiBold)));
        for (const char* item : items) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            // Drawn marks, not characters: a font may have no glyph for them.
            const QColor ink = sent ? secondary : QColor(255, 149, 0);
            auto* mark = new QLabel;
            // The size is in logical units and the device pixel ratio is passed along, so the 12
            // by 12 mark stays sharp on a scaled display.
            mark->setPixmap(symbolIcon(sent ? "checkmark" : "xmark", ink).pixmap(QSize(12, 12), devicePixelRatioF()));
            mark->setObjectName(sent ? "sentMark" : "neverSentMark");
            // Taller than the drawing, which is centred with (18 - 12) / 2 = 3 units above it.
            // That sets the mark beside the first line of the text when both are aligned to the
            // top.
            mark->setFixedSize(12, 18);
            mark->setAlignment(Qt::AlignCenter);
            tint(mark, ink);
            QLabel* text = wrapped(item, CustomizeTheme::font(TextStyle::callout, font()));
            text->setObjectName(sent ? "sentItem" : "neverSentItem");
            row->addWidget(mark, 0, Qt::AlignTop);
            row->addWidget(text, 1);
            box->addLayout(row);
        }
        column->addLayout(box);
    };
    section("What is sent", sentItems, true);
    section("What is never sent", neverSentItems, false);
    QLabel* note = wrapped(closingNote, CustomizeTheme::font(TextStyle::caption, font()));
    tint(note, secondary);
    column->addWidget(note);
    column->addStretch(1);
    // Done after the content has its layout, as QScrollArea requires; the scroll area then owns
    // the content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    outer->addWidget(new Hairline(Qt::Horizontal));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    bar->addStretch(1);
    done_ = new QPushButton("Done");
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &PrivacyDetails::dismiss);
    bar->addWidget(done_);
    outer->addLayout(bar);
    // Return and the keypad's Enter are separate key codes in Qt, so each needs its own shortcut.
    // The window context makes them work wherever the focus is in the window, and does not depend
    // on the default button, which only acts inside a QDialog.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &PrivacyDetails::dismiss);
    }
}

void PrivacyDetails::dismiss() {
    // In a dialog, accept() ends it with the Accepted result. In any other window, or when the
    // sheet is itself the top-level widget, a plain close is requested.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->accept();
    else
        window()->close();
}

} // namespace tovrel
