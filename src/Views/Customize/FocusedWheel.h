#pragma once

class QWheelEvent;
class QWidget;

namespace tovrel {

// Value controls take the wheel only while they hold the keyboard focus; otherwise the wheel
// goes on to what holds them, so scrolling a page never changes a setting that passes under the
// pointer. True when the control may handle the event; the event is left ignored otherwise.
bool takesWheel(const QWidget& control, QWheelEvent& event);

} // namespace tovrel
