// A notification service for the tests of the real program: serves on the session bus of
// DBUS_SESSION_BUS_ADDRESS and writes the body of every notification it receives as one line to
// standard output, then "ready" once it serves.

#include "NotificationRecorder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    NotificationRecorder recorder;
    QObject::connect(&recorder, &NotificationRecorder::notified, [](const QString& body) {
        std::printf("%s\n", qUtf8Printable(QString(body).replace(u'\n', u' ')));
        std::fflush(stdout);
    });
    if (!recorder.serveOn(QDBusConnection::sessionBus())) {
        std::fprintf(stderr, "notification_recorder: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
