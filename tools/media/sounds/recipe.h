// What a *.sounds file says, before any chance is drawn. docs/media.md describes the language.
#pragma once

#include <string>
#include <vector>

namespace tessalune::media {

// A number that is drawn anew, between its bounds, for every variant and every repeat.
struct Spread {
    double low = 0;
    double high = low;
};

// A value that moves through points while a layer lasts. Without points it is not in use.
struct Curve {
    struct Point {
        double time = 0;  // 0 at the layer's start, 1 at its end
        Spread value;
    };
    std::vector<Point> points;

    explicit operator bool() const { return !points.empty(); }
};

// A regular or wandering change of loudness or pitch.
struct Wobble {
    Spread rate;  // Hz
    Spread depth;
};

enum class Generator { noise, crackle, grains, strike, creak, tone, voice, part };

// One line of a recipe: a generator, the filters after it and its envelope.
struct Layer {
    Generator generator = Generator::noise;
    std::vector<Layer> part;

    Spread start;       // s
    Spread duration;    // s; 0 lasts to the end of the sound
    Spread gain;        // dB
    Spread repeat{1};   // times
    Spread every{0.1};  // s between repeats
    Spread fade;        // dB lost with each repeat
    Spread tune{1};     // factor on every frequency
    Spread glide{1};    // factor on `tune` with each repeat

    Curve pitch;                // Hz
    Curve rate;                 // events a second
    Spread ring{0.02};          // s in which one event dies away
    Spread rise{1};             // factor on a grain's pitch while it rings
    std::vector<Spread> modes;  // Hz
    Spread breath;              // share of noise in a voice
    Spread rough;               // unevenness from one cycle to the next
    Wobble vibrato;
    Wobble waver;

    Curve low_pass;  // Hz, like the next three
    Curve high_pass;
    Curve band;
    std::vector<Curve> resonances;
    Spread sharpness;  // Q of the band and the resonances; 0 takes what suits each

    Spread attack{0.001};  // s
    Spread decay;          // dB lost from start to end
    Curve shape;           // factor on the amplitude
    Wobble tremolo;
    Wobble flutter;
};

struct Statement;

struct SoundRecipe {
    std::string name;
    const Statement* statement = nullptr;
    double length = 0;  // s
    int variants = 1;
    int seed = 0;
    bool loop = false;
    double overlap = 0;    // s at each end, faded so that one playing can take over from another
    double level = 0;      // dB from the common loudness
    double echo = 0;       // share of reverberation
    double echo_time = 0;  // s in which it dies away
    std::vector<Layer> layers;
};

}  // namespace tessalune::media
