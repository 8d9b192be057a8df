// The floor of any Qt overlay: a bare frameless, translucent window of the given size in logical
// pixels, redrawn whole (cleared and one small disc) at the given rate.
//   tovrel_overlay_floor WIDTH HEIGHT FRAMES_PER_SECOND
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

class Floor : public QWidget {
public:
    Floor() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setWindowTitle(QStringLiteral("floor"));
    }
    int frame = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 160, 60));
        painter.drawEllipse(QPointF(width() / 2.0 + (frame % 60) - 30, height() / 2.0), 30, 30);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    QApplication app(argc, argv);
    Floor floor;
    floor.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    floor.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(static_cast<int>(1000 / std::atof(argv[3])));
    QObject::connect(&timer, &QTimer::timeout, [&floor] {
        ++floor.frame;
        floor.update();
    });
    timer.start();
    return app.exec();
}
