#include "MediaPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <memory>
#include <optional>

namespace platform {

namespace {

// QSoundEffect hands the file to a loader thread that reads the start of it in one go (16 KiB) and
// then waits for more data, which a plain file never announces. A file that is empty, whose sound
// data does not begin within that first read, or that promises more sound data than it holds (or
// a part of a frame) therefore never finishes loading - and letting go of such a sound blocks the
// caller until the loader is done, which is never. The loader also knows nothing of RIFF pad
// bytes. So only files whose layout cannot lead there are handed over: a RIFF/WAVE header, the
// sound data starting within HeaderLimit bytes, even-sized chunks before it, and whole frames of
// 8- or 16-bit PCM that the file holds in full. Anything else leaves the player silent.
constexpr qint64 HeaderLimit = 16000;

// Beyond the sound's own length, how long a started sound may take to be reported as ended
// before the player stops waiting for the report. The sound output has been seen to report the
// end more than a second late when the server first had to wake its sink up.
constexpr int EndMarginMs = 5000;
// How long a "Play" may wait for its file to load. A file that passed the checks above loads in
// milliseconds; this only keeps Done coming if the loader misbehaves anyway.
constexpr int LoadLimitMs = 5000;

quint16 le16(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 le32(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The playing time in milliseconds of a PCM WAV file that QSoundEffect can load to its end, or
// nothing for anything else: missing, empty, truncated, not a WAV, compressed or float samples.
std::optional<qint64> playableWavDuration(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(HeaderLimit);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;

    bool haveFormat = false;
    quint32 frameBytes = 0, sampleRate = 0;
    for (qint64 pos = 12; pos + 8 <= head.size();) {
        const QByteArray id = head.mid(pos, 4);
        const quint32 size = le32(head, pos + 4);
        const qint64 body = pos + 8;
        if (id == "data") {
            if (!haveFormat || size == 0 || size % frameBytes != 0 || body + size > fileSize)
                return std::nullopt;
            const qint64 bytesPerSecond = qint64(frameBytes) * sampleRate;
            return (qint64(size) * 1000 + bytesPerSecond - 1) / bytesPerSecond;
        }
        if (size % 2 != 0 || body + size > head.size()) return std::nullopt;
        if (id == "fmt ") {
            if (size < 16) return std::nullopt;
            const quint16 formatTag = le16(head, body);
            const quint16 channels = le16(head, body + 2);
            const quint16 bits = le16(head, body + 14);
            sampleRate = le32(head, body + 4);
            if (formatTag != 1 || channels == 0 || sampleRate == 0 || (bits != 8 && bits != 16))
                return std::nullopt;
            frameBytes = channels * (bits / 8u);
            haveFormat = true;
        }
        pos = body + size;
    }
    return std::nullopt;
}

// Lets a sound effect finish loading before it is destroyed. An effect destroyed while its file is
// still loading leaves the load running on the sample cache's loader thread; if the program ends
// before that load is done, the cache's own clean-up at exit and the loader wait for each other for
// ever. Only the effect's own queued notifications from the loader are delivered here, nothing
// else of the event loop, so no other handler of the program runs in between. A file that passed
// playableWavDuration() loads in milliseconds; false if it still hasn't after LoadLimitMs.
bool finishLoading(QSoundEffect* effect) {
    const QDeadlineTimer deadline(LoadLimitMs);
    while (effect->status() == QSoundEffect::Loading) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::sendPostedEvents(effect, QEvent::MetaCall);
        for (QObject* child : effect->children())
            QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
        if (effect->status() == QSoundEffect::Loading) QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

class MediaPlayer::Private {
public:
    enum class Phase {
        Idle,    // no started sound
        Loading, // "Play" came before the file had loaded; it starts once it has
        Playing, // the sound effect is playing the sound
    };

    explicit Private(MediaPlayer* q) : q(q), watchdog(new QTimer(q)) {
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, q, [this] { giveUp(); });
    }
    ~Private() {
        watchdog->stop();
        release();
    }

    void open();
    void close(NotifyCode code);
    void play();
    void stop();
    void rewind();

    void start();
    void finish(NotifyCode code);
    void release();
    void giveUp();
    void statusChanged();
    void playingChanged();

    MediaPlayer* q;
    QTimer* watchdog;
    QString fileName;
    std::unique_ptr<QSoundEffect> effect; // null while no playable sound is open
    qint64 durationMs = 0;
    Phase phase = Phase::Idle;
    bool restarting = false; // the effect's own stop/start while "Prev" starts it over
};

void MediaPlayer::Private::open() {
    close(Superseded);
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const std::optional<qint64> duration = fileName.isEmpty() ? std::nullopt : playableWavDuration(path);
    if (!duration) return;
    durationMs = *duration;
    // A fresh effect for every opening: the previous one has released its sample, so the file is
    // read again as it is now rather than taken from the sample cache.
    effect = std::make_unique<QSoundEffect>();
    QObject::connect(effect.get(), &QSoundEffect::statusChanged, q, [this] { statusChanged(); });
    QObject::connect(effect.get(), &QSoundEffect::playingChanged, q, [this] { playingChanged(); });
    effect->setSource(QUrl::fromLocalFile(path));
}

void MediaPlayer::Private::close(NotifyCode code) {
    if (phase != Phase::Idle) finish(code);
    release();
}

void MediaPlayer::Private::release() {
    if (!effect) return;
    // Our handlers must not see the effect's last signals while it is being destroyed.
    QObject::disconnect(effect.get(), nullptr, q, nullptr);
    if (!finishLoading(effect.get())) {
        // Destroying it would wait for a loader that never finishes; better to let it be.
        (void)effect.release();
        return;
    }
    effect.reset();
}

void MediaPlayer::Private::play() {
    if (phase != Phase::Idle) return;
    if (!effect || QMediaDevices::defaultAudioOutput().isNull()) {
        finish(Failed);
        return;
    }
    switch (effect->status()) {
    case QSoundEffect::Ready:
        start();
        break;
    case QSoundEffect::Loading:
        // QSoundEffect would queue the play itself, but then reports nothing at all if the load
        // fails; waiting for the status here covers both outcomes.
        phase = Phase::Loading;
        watchdog->start(LoadLimitMs);
        break;
    default:
        finish(Failed);
        break;
    }
}

void MediaPlayer::Private::start() {
    phase = Phase::Playing;
    watchdog->start(int(durationMs) + EndMarginMs);
    effect->play();
    // A sound output that cannot take the stream stops the effect within play(): either we have
    // already seen that (phase is Idle again) or the effect never started.
    if (phase == Phase::Playing && !effect->isPlaying()) finish(Failed);
}

void MediaPlayer::Private::stop() {
    if (phase == Phase::Idle) return;
    finish(Aborted);
    if (effect) effect->stop();
}

void MediaPlayer::Private::rewind() {
    // QSoundEffect always plays from the start, so a sound that isn't playing is already rewound.
    if (phase != Phase::Playing) return;
    restarting = true;
    effect->stop();
    effect->play();
    restarting = false;
    if (effect->isPlaying())
        watchdog->start(int(durationMs) + EndMarginMs);
    else
        finish(Failed);
}

void MediaPlayer::Private::finish(NotifyCode code) {
    phase = Phase::Idle;
    watchdog->stop();
    // Queued, so that a caller who updates its own state right after Command() is not overtaken
    // by the notification; dropped if the player is destroyed first.
    QMetaObject::invokeMethod(
        q, [q = q, code] { emit q->Done(code); }, Qt::QueuedConnection);
}

void MediaPlayer::Private::giveUp() {
    if (phase == Phase::Idle) return;
    finish(Failed);
    if (effect) effect->stop();
}

void MediaPlayer::Private::statusChanged() {
    const QSoundEffect::Status status = effect->status();
    if (phase == Phase::Loading) {
        if (status == QSoundEffect::Ready)
            start();
        else if (status != QSoundEffect::Loading)
            finish(Failed);
    } else if (phase == Phase::Playing && status == QSoundEffect::Error) {
        finish(Failed);
        effect->stop();
    }
}

void MediaPlayer::Private::playingChanged() {
    if (phase == Phase::Playing && !restarting && !effect->isPlaying()) finish(Played);
}

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), d(new Private(this)) {}

MediaPlayer::~MediaPlayer() {
    delete d;
}

QString MediaPlayer::FileName() const {
    return d->fileName;
}

void MediaPlayer::setFileName(const QString& fileName) {
    if (fileName == d->fileName) return;
    d->close(Superseded);
    d->fileName = fileName;
}

void MediaPlayer::Command(MediaCommand command) {
    switch (command) {
    case MediaCommand::Open:
        d->open();
        break;
    case MediaCommand::Play:
        d->play();
        break;
    case MediaCommand::Stop:
        d->stop();
        break;
    case MediaCommand::Prev:
        d->rewind();
        break;
    case MediaCommand::Close:
        d->close(Aborted);
        break;
    }
}

void MediaPlayer::Command(const QString& command) {
    const QString word = command.trimmed();
    const auto is = [&word](QLatin1StringView name) { return word.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1StringView("Open")))
        Command(MediaCommand::Open);
    else if (is(QLatin1StringView("Play")))
        Command(MediaCommand::Play);
    else if (is(QLatin1StringView("Stop")))
        Command(MediaCommand::Stop);
    else if (is(QLatin1StringView("Prev")))
        Command(MediaCommand::Prev);
    else if (is(QLatin1StringView("Close")))
        Command(MediaCommand::Close);
}

bool MediaPlayer::isPlaying() const {
    return d->phase != Private::Phase::Idle;
}

bool MediaPlayer::hasSound() const {
    return d->effect && d->effect->status() != QSoundEffect::Error;
}

bool MediaPlayer::isLoaded() const {
    return d->effect && d->effect->isLoaded();
}

} // namespace platform
