/*
 * Puts its own message handler in place for the object's lifetime and gathers each message's text
 * in a static list, since Qt takes a plain function pointer that carries no object; the mutex is
 * there because messages can come from several threads.
 */
#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

namespace tovrel::test {

// Every message Qt writes while it lives (the SVG renderer reports through qWarning).
class QtMessageCapture {
public:
    QtMessageCapture() {
        std::lock_guard guard(mutex());
        // Cleared before the handler goes in, so nothing from an earlier capture remains.
        messages().clear();
        previous_ = qInstallMessageHandler(&QtMessageCapture::handle);
    }
    ~QtMessageCapture() { qInstallMessageHandler(previous_); }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard guard(mutex());
        return messages();
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
        std::lock_guard guard(mutex());
        messages().push_back(text.toStdString());
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> m;
        return m;
    }

    QtMessageHandler previous_ = nullptr;
};

} // namespace tovrel::test
