#pragma once

#include <QAccessible>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

namespace tovrel::test {

// What assistive technologies are told while it lives: accessibility is on as when a screen
// reader runs, and its events are recorded, not sent on.
struct HeardEvents {
    struct Heard {
        QAccessible::Event type;
        QObject* object;
        int child;
        QString name; // of the child the event is about
    };
    static inline std::vector<Heard>* heard = nullptr;
    std::vector<Heard> events;
    QAccessible::UpdateHandler previous;

    HeardEvents() {
        heard = &events;
        previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* face = event->accessibleInterface();
            heard->push_back({event->type(), event->object(), event->child(),
                              face ? face->text(QAccessible::Name) : QString()});
        });
        platform()->setActive(true);
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;
    ~HeardEvents() {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
    }
    static QPlatformAccessibility* platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    std::vector<Heard> of(QAccessible::Event type) const {
        std::vector<Heard> out;
        for (const Heard& h : events)
            if (h.type == type) out.push_back(h);
        return out;
    }
};

} // namespace tovrel::test
