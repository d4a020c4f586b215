// Makes Dawnrig's two sounds and writes them as the WAVE files the resource
// script names: the alarm (113), four short beeps in 0.4 s, and the bell
// stroke (115), one strike of a bell dying away in 1.26 s. Both are 8-bit
// mono PCM at 22050 Hz. Run it after changing a sound:
// `cmake --build build --target regenerate_sounds`.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
const double Pi = std::acos(-1.0);

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Samples from -1 to 1, scaled so that the loudest reaches `peak`.
bool WriteWave(const std::string& path, std::vector<double> samples, double peak) {
    double loudest = 0;
    for (double s : samples)
        loudest = std::fmax(loudest, std::fabs(s));
    std::vector<uint8_t> data;
    for (double s : samples) {
        long v = std::lround(128 + 127 * peak * s / loudest);
        data.push_back(static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
    }
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + data.size() % 2));
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    Put32(file, 16);
    Put16(file, 1); // PCM
    Put16(file, 1); // mono
    Put32(file, Rate);
    Put32(file, Rate); // bytes per second
    Put16(file, 1);    // bytes per frame
    Put16(file, 8);    // bits per sample
    PutTag(file, "data");
    Put32(file, static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    if (data.size() % 2) file.push_back(0);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

// Four beeps of 60 ms, 40 ms apart, with soft edges so that they do not click.
std::vector<double> AlarmBeeps() {
    std::vector<double> s(Rate * 4 / 10);
    const int beep = Rate * 6 / 100, period = Rate / 10, edge = Rate / 500;
    for (size_t i = 0; i < s.size(); ++i) {
        int at = static_cast<int>(i) % period;
        if (at >= beep) continue;
        double t = static_cast<double>(i) / Rate;
        double envelope = std::fmin(1.0, std::fmin(at, beep - 1 - at) / static_cast<double>(edge));
        s[i] = envelope * (std::sin(2 * Pi * 2048 * t) + 0.25 * std::sin(2 * Pi * 4096 * t));
    }
    return s;
}

// A bell's partials, each with its own loudness and dying speed (per
// second), over a fundamental of 440 Hz.
struct Partial {
    double ratio, loudness, decay;
};
const Partial BellPartials[] = {
    {0.5, 0.35, 1.2}, {1.0, 0.50, 2.0}, {1.19, 0.30, 2.8}, {1.5, 0.20, 3.2},
    {2.0, 0.35, 3.6}, {2.5, 0.12, 4.5}, {3.0, 0.08, 5.5},
};

std::vector<double> BellStroke() {
    std::vector<double> s(Rate * 126 / 100);
    const double attack = 0.003, fade = 0.03, length = static_cast<double>(s.size()) / Rate;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double v = 0;
        for (const Partial& p : BellPartials)
            v += p.loudness * std::exp(-p.decay * t) * std::sin(2 * Pi * 440 * p.ratio * t);
        v *= std::fmin(1.0, t / attack) * std::fmin(1.0, (length - t) / fade);
        s[i] = v;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    bool ok = WriteWave(dir + "/alarm.wav", AlarmBeeps(), 0.9) &&
              WriteWave(dir + "/stroke.wav", BellStroke(), 0.9);
    if (!ok) std::fprintf(stderr, "generate_sounds: cannot write to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
