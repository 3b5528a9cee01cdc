// Writes the game's four sound effects into the folder given on the command
// line: 16-bit mono PCM WAV files at 44 100 Hz. Integer arithmetic only, so
// every run on every machine writes the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;

using Mix = std::vector<int64_t>;

int Samples(int ms) {
    return ms * RATE / 1000;
}

// Phase advance per sample for a frequency in millihertz; a full turn is 2^32.
uint32_t Step(int64_t milliHz) {
    return static_cast<uint32_t>((milliHz << 32) / (RATE * 1000LL));
}

// Sine of a phase, scaled to +-32767: a parabola with one correction step,
// within a thousandth of the real curve.
int32_t Sine(uint32_t phase) {
    int64_t x = static_cast<int32_t>(phase) >> 16;  // -32768..32767 stands for -pi..pi
    int64_t y = 4 * x * (32768 - (x < 0 ? -x : x)) >> 15;
    y += (y * (y < 0 ? -y : y) / 32768 - y) * 225 / 1000;
    return static_cast<int32_t>(y > 32767 ? 32767 : y < -32767 ? -32767 : y);
}

struct Oscillator {
    uint32_t phase = 0;

    int32_t Next(uint32_t step) {
        int32_t value = Sine(phase);
        phase += step;
        return value;
    }
};

// Xorshift with a fixed seed: the same noise on every run.
struct Noise {
    uint32_t state;

    int32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state >> 16) - 32768;
    }
};

// One-pole low-pass; coefficient in 1/65536, about 2 pi cutoff / rate.
struct LowPass {
    int64_t coefficient;
    int64_t value = 0;

    int32_t Next(int32_t input) {
        value += (input - value) * coefficient / 65536;
        return static_cast<int32_t>(value);
    }
};

// Exponential fall from 65536 with the given time constant.
struct Decay {
    int64_t factor;
    int64_t level = int64_t(1) << 30;

    explicit Decay(int ms) : factor(65536 - (65536 + Samples(ms) / 2) / Samples(ms)) {}

    int64_t Next() {
        int64_t value = level >> 14;
        level = level * factor >> 16;
        return value;
    }
};

// Adds a sine partial at a fixed pitch to the mix from a start sample: struck,
// with a 2 ms attack so that it does not click, then decaying.
void AddTone(Mix& mix, int start, int64_t milliHz, int decayMs, int gainPercent) {
    Oscillator tone;
    Decay envelope(decayMs);
    const int64_t attack = Samples(2);
    for (int64_t i = 0; start + i < static_cast<int64_t>(mix.size()); ++i) {
        int64_t value = tone.Next(Step(milliHz)) * envelope.Next() / 65536 * gainPercent / 100;
        mix[start + i] += i < attack ? value * i / attack : value;
    }
}

// Linear fades at both ends keep the speaker from clicking.
void Fade(Mix& mix, int inMs, int outMs) {
    int64_t in = Samples(inMs);
    int64_t out = Samples(outMs);
    int64_t size = static_cast<int64_t>(mix.size());
    for (int64_t i = 0; i < in; ++i)
        mix[i] = mix[i] * i / in;
    for (int64_t i = 0; i < out; ++i)
        mix[size - 1 - i] = mix[size - 1 - i] * i / out;
}

// Scales the mix so that its loudest sample reaches peak, well short of clipping.
std::vector<int16_t> Normalise(const Mix& mix, int64_t peak) {
    int64_t loudest = 1;
    for (int64_t value : mix)
        loudest = std::max(loudest, value < 0 ? -value : value);
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (int64_t value : mix)
        samples.push_back(static_cast<int16_t>(value * peak / loudest));
    return samples;
}

// A die landing on wood: a short low thud that drops in pitch, two wooden
// resonances and a soft click of filtered noise.
std::vector<int16_t> Clunk() {
    Mix mix(Samples(220));
    Oscillator body;
    Decay bodyEnvelope(45);
    Decay pitchDrop(25);
    Noise noise{0x1234567u};
    LowPass click{20000};
    Decay clickEnvelope(4);
    for (int64_t& sample : mix) {
        int64_t milliHz = 120000 + 60000 * pitchDrop.Next() / 65536;
        sample = body.Next(Step(milliHz)) * bodyEnvelope.Next() / 65536 +
                 click.Next(noise.Next()) * clickEnvelope.Next() / 65536 * 3 / 4;
    }
    AddTone(mix, 0, 740000, 18, 45);
    AddTone(mix, 0, 1230000, 10, 25);
    Fade(mix, 1, 15);
    return Normalise(mix, 24000);
}

// A die scraping along the board: noise band-passed to a dull rasp whose
// grain wavers.
std::vector<int16_t> Slide() {
    Mix mix(Samples(300));
    Noise noise{0xBADC0DEu};
    Noise grainNoise{0x5EED5EEu};
    LowPass upper{14800};
    LowPass upperAgain{14800};
    LowPass lower{2300};
    LowPass grain{230};
    for (int64_t& sample : mix) {
        int32_t raw = noise.Next();
        int64_t band = upperAgain.Next(upper.Next(raw)) - lower.Next(raw);
        int64_t waver = 40000 + grain.Next(grainNoise.Next()) * 20;
        sample = band * std::max<int64_t>(waver, 0) / 65536;
    }
    Fade(mix, 25, 90);
    return Normalise(mix, 16000);
}

// A new die coming up: a bright tone rising faster and faster, with a slightly
// detuned twin for shimmer.
std::vector<int16_t> Zap() {
    Mix mix(Samples(350));
    Oscillator partials[4];
    int64_t size = static_cast<int64_t>(mix.size());
    for (int64_t i = 0; i < size; ++i) {
        int64_t milliHz = 300000 + 1700000 * i * i / (size * size);
        int64_t value = partials[0].Next(Step(milliHz)) + partials[1].Next(Step(milliHz * 2)) / 2 +
                        partials[2].Next(Step(milliHz * 3)) / 4 + partials[3].Next(Step(milliHz * 101 / 100));
        int64_t envelope = i < size * 6 / 10 ? 65536 : 65536 * (size - i) / (size * 4 / 10);
        mix[i] = value * envelope / 65536;
    }
    Fade(mix, 8, 5);
    return Normalise(mix, 18000);
}

// The end of the game: four bell-like notes falling G, E, C, G, the last one
// left to ring.
std::vector<int16_t> GameOver() {
    const int64_t notes[] = {783991, 659255, 523251, 391995};
    const int spacingMs = 220;
    Mix mix(Samples(3 * spacingMs + 900));
    for (int n = 0; n < 4; ++n) {
        int start = Samples(n * spacingMs);
        int decayMs = n < 3 ? 180 : 350;
        AddTone(mix, start, notes[n], decayMs, 100);
        AddTone(mix, start, notes[n] * 2, decayMs / 2, 30);
        AddTone(mix, start, notes[n] * 3, decayMs / 3, 10);
    }
    Fade(mix, 5, 40);
    return Normalise(mix, 20000);
}

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    for (char c : std::string("RIFF"))
        bytes.push_back(static_cast<uint8_t>(c));
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        bytes.push_back(static_cast<uint8_t>(c));
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 1, 2);  // mono
    PutLittleEndian(bytes, RATE, 4);
    PutLittleEndian(bytes, RATE * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    for (char c : std::string("data"))
        bytes.push_back(static_cast<uint8_t>(c));
    PutLittleEndian(bytes, dataBytes, 4);
    for (int16_t sample : samples)
        PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);

    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::vector<int16_t> samples;
    } sounds[] = {
        {"clunk.wav", Clunk()}, {"slide.wav", Slide()}, {"zap.wav", Zap()}, {"gameover.wav", GameOver()}};
    for (const auto& sound : sounds) {
        std::string path = folder + "/" + sound.name;
        if (!WriteWave(path, sound.samples)) {
            fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
