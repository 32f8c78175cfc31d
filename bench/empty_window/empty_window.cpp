// The floor for a program that shows a window and wakes 25 times a second: an empty window and a
// 40 ms timer that does nothing. bench/clock_cpu.sh --beside-empty runs it beside the board.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.resize(640, 480);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    timer.start(40);
    return QApplication::exec();
}
