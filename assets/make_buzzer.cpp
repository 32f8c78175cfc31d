// Writes the board's default buzzer sound: a sports-hall horn, synthesised from a handful of detuned,
// band-limited saw and square voices, driven into a soft clipper for its loud, rasping edge, and
// followed by a short silence. With --shot-clock, the shot clock's horn: built the same way, but a
// fifth higher, brighter and shorter, so that the two are told apart at once.
// Usage: tallyrun_make_buzzer [--shot-clock] <output.wav>
//
// The sound is computed, not recorded, so that the repository holds no binary audio and every build
// produces the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 44100;
// Stereo, because that is what a desktop sound server plays by default: the sound is handed over as
// it is, with no channel mapping on the way.
constexpr int Channels = 2;
constexpr int BitsPerSample = 16;
// How one horn sounds: its voices and how long it lasts.
// Silence after the horn. The sound output we play it with (QSoundEffect on PulseAudio) ends a
// stream as soon as it has handed over the last samples, dropping the tenth of a second or so that
// is still buffered; without this tail the horn would lose its release and end in a click.
constexpr double Tail = 0.25;        // seconds
constexpr double Attack = 0.012;     // seconds: a horn speaks at once
constexpr double Release = 0.080;    // seconds: and stops nearly as abruptly, without a click
constexpr double GameDuration = 1.5; // seconds of horn
constexpr double ShotClockDuration = 1.0;
constexpr double Drive = 2.4;      // how hard the mix is pushed into the clipper
constexpr double PeakLevel = 0.89; // about -1 dBFS
// Harmonics stop well below the Nyquist frequency so that nothing folds back as whistling.
constexpr double HighestPartial = 9000.0;

enum class Wave { Saw, Square };

struct Voice {
    double frequency;
    Wave wave;
    double gain;
};

// Two saws a few cents apart beat against each other (the horn's roughness); the square and saw
// voices above them make the dissonant chord a hall horn is recognised by.
constexpr Voice GameVoices[] = {
    {231.0, Wave::Saw, 1.00},    //
    {233.4, Wave::Saw, 0.90},    //
    {308.0, Wave::Square, 0.60}, //
    {347.0, Wave::Saw, 0.50},    //
    {412.0, Wave::Square, 0.35},
};
// The shot clock's chord: the game's a fifth up, its upper voices square and louder.
constexpr Voice ShotClockVoices[] = {
    {346.5, Wave::Saw, 1.00},    //
    {350.1, Wave::Saw, 0.90},    //
    {462.0, Wave::Square, 0.80}, //
    {520.5, Wave::Square, 0.60}, //
    {618.0, Wave::Square, 0.45},
};

struct Horn {
    const Voice* voices;
    int voiceCount;
    double duration;
};

// One band-limited voice at time t: the Fourier series of a saw (all harmonics, 1/k) or a square
// (odd harmonics, 1/k), cut at HighestPartial.
double voiceAt(const Voice& v, double t) {
    double sum = 0.0;
    const int step = v.wave == Wave::Square ? 2 : 1;
    for (int k = 1; k * v.frequency < HighestPartial; k += step)
        sum += std::sin(2.0 * std::numbers::pi * k * v.frequency * t) / k;
    return v.gain * sum;
}

// Raised-cosine edges: fast, but smooth enough not to click.
double envelopeAt(double t, double duration) {
    if (t < Attack) return 0.5 - 0.5 * std::cos(std::numbers::pi * t / Attack);
    if (t > duration - Release)
        return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - (duration - Release)) / Release);
    return 1.0;
}

std::vector<double> synthesise(const Horn& horn) {
    const int frames = static_cast<int>(std::lround(horn.duration * SampleRate));
    std::vector<double> mix(frames + static_cast<int>(std::lround(Tail * SampleRate)), 0.0);
    double peak = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double x = 0.0;
        for (int k = 0; k < horn.voiceCount; ++k)
            x += voiceAt(horn.voices[k], t);
        mix[i] = x;
        peak = std::max(peak, std::abs(x));
    }
    // Normalise before the clipper so that Drive means the same whatever the voices add up to.
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        mix[i] = std::tanh(Drive * mix[i] / peak) / std::tanh(Drive) * envelopeAt(t, horn.duration);
    }
    return mix;
}

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A canonical RIFF/WAVE file: "fmt " with PCM, then "data", all little-endian.
std::string encodeWav(const std::vector<double>& mix) {
    const std::uint32_t blockAlign = Channels * BitsPerSample / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(mix.size()) * blockAlign;
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, Channels);
    put32(out, SampleRate);
    put32(out, SampleRate * blockAlign);
    put16(out, blockAlign);
    put16(out, BitsPerSample);
    out += "data";
    put32(out, dataBytes);
    for (double s : mix) {
        const long v = std::lround(std::clamp(s * PeakLevel, -1.0, 1.0) * 32767.0);
        for (int c = 0; c < Channels; ++c)
            put16(out, static_cast<unsigned>(static_cast<std::int16_t>(v)) & 0xffff);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const bool shotClock = argc == 3 && std::string(argv[1]) == "--shot-clock";
    if (argc != 2 && !shotClock) {
        std::fprintf(stderr, "usage: %s [--shot-clock] <output.wav>\n", argv[0]);
        return 2;
    }
    const Horn horn = shotClock ? Horn{ShotClockVoices, int(std::size(ShotClockVoices)), ShotClockDuration}
                                : Horn{GameVoices, int(std::size(GameVoices)), GameDuration};
    const char* path = argv[argc - 1];
    const std::string wav = encodeWav(synthesise(horn));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path);
        return 1;
    }
    return 0;
}
