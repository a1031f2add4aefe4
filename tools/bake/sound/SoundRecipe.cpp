/*
 * Renders the sounds and songs of a recipe to WAV data, keyed by output path. A sound is one patch
 * mixed in mono, once for each variant. A song is a set of tracks that play one after another into
 * a shared stereo mix, each track striking the notes of its phrases through its instrument's
 * patch. Random numbers start from the output's name and are drawn in a fixed order, so reordering
 * tracks or draws changes how a song comes out.
 */
#include "bake/sound/SoundRecipe.h"

#include <future>
#include <sstream>

#include "bake/sound/Mix.h"
#include "bake/sound/Score.h"

namespace bake {
namespace {

using engine::Node;
using engine::Random;

constexpr int kBeatsInBar = 4;
constexpr int kMusicRate = 32000;
/// A player does not strike every note alike.
constexpr float kWeakestTouch = 0.85f;

/// From the name alone, so that editing one sound leaves the others as they were.
Random RandomFor(std::string_view name) {
    // Overflow simply wraps, as the type is unsigned. The hash is spelled out because the result
    // of std::hash may differ between standard libraries, and the cast because char may be signed.
    uint64_t seed = 0;
    for (const char letter : name) seed = seed * 131 + static_cast<uint8_t>(letter);
    return Random(seed);
}

bool Flag(const Node& map, std::string_view key) {
    return map.Find(key) && map.At(key).Bool();
}

// The limits protect Mix: Reverberate divides by the room, and a peak above 0 would not fit 16
// bits.
void ReadFinish(const Node& node, MixSettings& settings) {
    settings.Loop = Flag(node, "loop");
    settings.Room = NumberIn(node, "room", 0.05f, 10, settings.Room);
    settings.Peak = NumberIn(node, "peak", -60, 0, settings.Peak);
}

engine::AudioClip RenderSound(const Node& sound, Random random) {
    MixSettings settings;
    settings.Length = NumberIn(sound, "length", 0.01f, 120, settings.Length);
    ReadFinish(sound, settings);
    const Placement placement{.Reverb = NumberIn(sound, "reverb", 0, 4, 0)};
    const float spread = NumberIn(sound, "spread", 0, 12, 0);
    // The spread is in semitones: 12 allows factors from 0.5 to 2. It is drawn once, so the layers
    // of a variant shift together.
    const Note note{.Hold = settings.Length, .Detune = std::exp2(random.Range(-spread, spread) / 12)};

    Mix mix(settings);
    for (const Layer& layer : ReadPatch(sound.At("layers"))) {
        // A drone is chosen only in a loop, and only for a layer with neither decay nor hold.
        // Other layers are rendered as notes, whose tails Mix::Add wraps round to the start.
        const auto render = settings.Loop && !layer.Decay && !layer.Hold ? RenderDrone : RenderNote;
        for (const float start : layer.Starts) mix.Add(render(layer, note, settings.Rate, random), start, placement);
    }
    return mix.Finish();
}

/// One instrument's part in a song.
class Track {
public:
    Track(const Node& node, const Node& instruments, float beatSeconds, float swing)
        : node(node),
          stepsInBeat(static_cast<int>(NumberIn(node, "steps", 1, 12, 2))),
          beatSeconds(beatSeconds),
          swing(swing) {
        node.AllowKeys({"instrument", "steps", "gain", "pan", "reverb", "phrases", "play"});
        const Node& name = node.At("instrument");
        if (!instruments.Find(name.Text())) name.Fail(fmt::format("there is no instrument '{}'", name.Text()));
        patch = ReadPatch(instruments.At(name.Text()));
        placement = {NumberIn(node, "gain", 0, 8, 1), NumberIn(node, "pan", -1, 1, 0),
                     NumberIn(node, "reverb", 0, 4, 0)};
    }

    void Play(Mix& mix, int barsInSection, int sections, Random& random) {
        // With 4 bars and 2 steps in a beat a section has 32 steps. A phrase of 8 is then played
        // four times, while one of 12 fails below.
        const int sectionSteps = barsInSection * kBeatsInBar * stepsInBeat;
        const Node& order = node.At("play");
        std::istringstream names(order.Text());
        int section = 0;
        for (std::string name; names >> name; ++section) {
            if (name == ".") continue;
            const Node* text = node.At("phrases").Find(name);
            if (!text) order.Fail(fmt::format("there is no phrase '{}'", name));
            const Phrase phrase = ReadPhrase(*text);
            if (sectionSteps % phrase.Steps != 0) {
                text->Fail(fmt::format("{} steps do not fill a section of {}", phrase.Steps, sectionSteps));
            }
            for (int step = 0; step < sectionSteps; step += phrase.Steps) {
                for (const ScoredNote& note : phrase.Notes) Strike(mix, note, section * sectionSteps + step, random);
            }
        }
        // A "." counts as a section too, so a track that rests must still write one for each
        // section it sits out.
        if (section != sections) order.Fail(fmt::format("the song has {} sections, not {}", sections, section));
    }

private:
    void Strike(Mix& mix, const ScoredNote& note, int phraseStart, Random& random) {
        const float stepSeconds = beatSeconds / static_cast<float>(stepsInBeat);
        // A note of the same key and length is rendered once and then reused; on later strikes the
        // loop below has nothing to do. Strength and touch may stay out of the map's key because
        // they only change the gain in the mix.
        std::vector<Samples>& layers = rendered[{note.Key, note.Steps}];
        for (size_t i = layers.size(); i < patch.size(); ++i) {
            const Note played{note.Frequency(), stepSeconds * static_cast<float>(note.Steps)};
            layers.push_back(RenderNote(patch[i], played, kMusicRate, random));
        }
        const int step = phraseStart + note.Step;
        // Swing delays the odd steps, counted from the start of the song, by a share of a step. At
        // tempo 100 with 2 steps in a beat a step lasts 0.3 s, so a swing of 0.5 makes them 0.15 s
        // late.
        const float start = (static_cast<float>(step) + (step % 2 == 1 ? swing : 0)) * stepSeconds;
        Placement struck = placement;
        struck.Gain *= note.Strength * random.Range(kWeakestTouch, 1.0f);
        for (size_t i = 0; i < patch.size(); ++i) {
            for (const float delay : patch[i].Starts) mix.Add(layers[i], start + delay, struck);
        }
    }

    const Node& node;
    int stepsInBeat;
    float beatSeconds;
    float swing;
    Patch patch;
    Placement placement;
    std::map<std::pair<int, int>, std::vector<Samples>> rendered;  ///< by key and length
};

engine::AudioClip RenderSong(const Node& song, const Node& instruments, Random random) {
    song.AllowKeys({"tempo", "swing", "bars", "sections", "loop", "room", "peak", "tracks"});
    const float beatSeconds = 60 / NumberIn(song, "tempo", 40, 240, 100);
    const auto bars = static_cast<int>(NumberIn(song, "bars", 1, 16, 4));
    const auto sections = static_cast<int>(NumberIn(song, "sections", 1, 32, 1));

    // Strike renders at kMusicRate, so the mix must have the same rate or the pitch and timing
    // would shift.
    MixSettings settings{.Rate = kMusicRate, .Channels = 2};
    ReadFinish(song, settings);
    // A loop must last exactly its bars to repeat in time, and Mix folds its reverb back in. A
    // song that ends gets one room length more for the reverb to die away: 4 bars at tempo 120
    // take 8 s, or 9 s with a room of 1.
    settings.Length =
        beatSeconds * static_cast<float>(kBeatsInBar * bars * sections) + (settings.Loop ? 0 : settings.Room);
    Mix mix(settings);
    for (const Node& track : song.At("tracks").Items()) {
        Track(track, instruments, beatSeconds, NumberIn(song, "swing", 0, 0.5f, 0)).Play(mix, bars, sections, random);
    }
    return mix.Finish();
}

}  // namespace

Outputs BakeSounds(const Recipe& recipe) {
    recipe.Root.AllowKeys({"kind", "sounds"});
    Outputs outputs;
    for (const auto& [key, sound] : recipe.Root.At("sounds").Entries()) {
        sound.AllowKeys({"length", "loop", "peak", "reverb", "room", "variants", "spread", "layers"});
        const auto variants = static_cast<int>(NumberIn(sound, "variants", 1, 16, 1));
        for (int variant = 1; variant <= variants; ++variant) {
            // The name also seeds the random numbers, so variants differ. Going from one variant
            // to several renames the first to "_1" and so changes its sound as well.
            const std::string name = variants == 1 ? key.Text() : fmt::format("{}_{}", key.Text(), variant);
            outputs[fmt::format("{}/{}.wav", recipe.Name, name)] = RenderSound(sound, RandomFor(name)).ToWav();
        }
    }
    return outputs;
}

Outputs BakeMusic(const Recipe& recipe) {
    recipe.Root.AllowKeys({"kind", "instruments", "songs"});
    const Node& instruments = recipe.Root.At("instruments");
    std::map<std::string, std::future<engine::AudioClip>> songs;
    for (const auto& [key, song] : recipe.Root.At("songs").Entries()) {
        // Each song gets its own thread and its own generator, so the order in which they finish
        // cannot change the result. std::async copies the arguments, so the tasks do not refer to
        // the loop's variables.
        songs[key.Text()] = std::async(std::launch::async, RenderSong, song, instruments, RandomFor(key.Text()));
    }
    Outputs outputs;
    // An exception thrown while rendering a song comes out of get() here. The futures left over
    // then wait for their threads as they are destroyed.
    for (auto& [name, song] : songs) outputs[fmt::format("{}/{}.wav", recipe.Name, name)] = song.get().ToWav();
    return outputs;
}

}  // namespace bake
