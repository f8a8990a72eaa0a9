/*
 * Moves the song, engine and editing settings between the running app and the "HEAD" payload of a
 * project file. read() takes the size and version first, then lets three readers consume the
 * remaining fields strictly in file order, since nothing seeks between them. The version decides
 * which fields exist, and the tick scale computed on the way stays in the load for later use.
 * Values are applied as they arrive, so a failure leaves the earlier ones set. write() produces
 * the layout of kVersion only.
 */
#include "Model/File/ProjectHeadChunk.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/AudioController.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectSettings.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

namespace {

// Largest stored tick position that is accepted. With at least 16 ticks per beat in the file, the
// scale is at most 48 / 16 = 3, so a scaled position stays below 51 million and fits int32_t.
constexpr uint32_t kMaxTick = 1u << 24;
constexpr uint16_t kMinTicksPerBeat = 16;
constexpr uint8_t kBeatUnit = 4;
constexpr float kLegacySampleRate = 44100.0f;
constexpr uint8_t kLegacyBitDepth = 16;
constexpr uint16_t kDefaultSnapTicks = 24;
constexpr uint8_t kDefaultQuantizeGrid = 16;
constexpr uint8_t kMasterBus = 1;

// Truncates: a file with 480 ticks per beat has scale 0.1, and its tick 125 becomes 12.
uint32_t scaled(uint32_t tick, double scale) {
    return uint32_t(double(tick) * scale);
}

/** The record with the defaults of a file that stores no quantize fields. */
QuantParams defaultQuantization(const Song& song, QuantParams q = {}) {
    q.grid = kDefaultQuantizeGrid;
    q.tuplet = 1;
    q.ends = false;
    q.swing = 0.0f;
    q.hardness = 0.0f;
    q.autoQ = false;
    q.ticksPerBar = song.ticksPerBar();
    q.ticksPerBeat = song.ticksPerBeat();
    return q;
}

} // namespace

// Each step must match a version test in the readers: 43 bytes up to the selected track, 8 for
// master gain and pan from version 3, 5 for sample rate and bit depth from 7, 8 for two tick
// values from 11, 6 for swing, ends and auto-quantize from 18, and 1 for the tuplet from 30.
uint32_t ProjectHeadChunk::minimumSize(uint16_t version) {
    if (version <= 2) return 43;
    if (version <= 6) return 51;
    if (version <= 10) return 56;
    if (version <= 17) return 64;
    if (version <= 29) return 70;
    return 71;
}

ChunkExtent ProjectHeadChunk::read(ProjectLoad& load) {
    ChunkExtent extent;
    extent.size = load.needChunkSize(0, "Header chunk size %u too short");
    uint16_t version = 0;
    if (!load.file.read(version) || version == 0) load.fail("Cannot read version %u", unsigned(version));
    load.version = version;
    extent.accounted = minimumSize(version);
    // Version 12 needs 64 bytes, so a declared size of 60 fails here before any setting is
    // touched. A larger size is accepted: 80 bytes at version 31 leave 9 beyond the accounted 71.
    if (extent.size < extent.accounted) load.fail("Header chunk size %u too short", extent.size);
    readTransport(load);
    readEngineFormat(load);
    readEditSettings(load);
    return extent;
}

void ProjectHeadChunk::readTransport(ProjectLoad& load) {
    Song& song = load.io.song();
    load.need<float>("Cannot read song length in seconds.");
    const uint16_t ticksPerBeat = load.need<uint16_t>("Cannot read ticks per beat %u", 0u);
    if (ticksPerBeat < kMinTicksPerBeat) load.fail("Cannot read ticks per beat %u", unsigned(ticksPerBeat));
    load.scale = double(song.ticksPerBeat()) / ticksPerBeat;
    load.need<uint32_t>("Cannot read song length");
    const float tempo = load.need<float>("Cannot read song tempo %f", 0.0);
    // Negated so that a NaN tempo fails as well.
    if (!(tempo >= 1.0f)) load.fail("Cannot read song tempo %f", double(tempo));
    song.setTempo(tempo);
    const uint8_t beats = load.need<uint8_t>("Cannot read signature numerator %u", 0u);
    if (beats == 0) load.fail("Cannot read signature numerator %u", 0u);
    song.setSignature(beats);
    if (load.need<uint8_t>("Cannot read signature denominator %u", 0u) == 0)
        load.fail("Cannot read signature denominator %u", 0u);
    song.setLooping(load.need<bool>("Cannot read looping"));
    const uint32_t cursor = load.need<uint32_t>("Cannot read song cursor");
    song.setCursor(int32_t(cursor > kMaxTick ? 0 : scaled(cursor, load.scale)));
    const uint32_t left = load.need<uint32_t>("Cannot read left marker");
    song.setMarkerLeft(left > kMaxTick ? 0 : scaled(left, load.scale));
    const uint32_t right = load.need<uint32_t>("Cannot read right marker");
    // Needs the left marker set first. With it at 96 and 48 ticks per beat, a right marker that
    // scales to 100 is moved to 144, which keeps the range at least one beat long.
    const uint32_t minRight = song.markerLeft() + song.ticksPerBeat();
    song.setMarkerRight(std::max(right > kMaxTick ? minRight : scaled(right, load.scale), minRight));
    load.need<uint32_t>("Cannot read rulerStartTick");
    load.need<uint32_t>("Cannot read rulerEndTick %u");
    load.trackCount = load.need<uint16_t>("Cannot read track count.");
    const uint16_t selected = load.need<uint16_t>("Cannot read selected track number");
    // 0 passes through, as write() stores it when no track is selected.
    load.selectedTrackNumber = selected > load.trackCount ? 1 : selected;
}

void ProjectHeadChunk::readEngineFormat(ProjectLoad& load) {
    AudioController& audio = AudioController::sharedInstance();
    if (load.version >= 3) {
        const float gain = load.need<float>("Cannot read master bus gain");
        const float pan = load.need<float>("Cannot read master bus pan %f");
        // Later versions still carry the pair, which has to be read to reach the sample rate but
        // is not applied.
        if (load.version <= 6) {
            audio.setOutputBusGainWriteOnlyIfChanged(kMasterBus, gain, false, false);
            audio.setOutputBusPanWriteOnlyIfChanged(kMasterBus, pan, false, false);
        }
    }
    float rate = kLegacySampleRate;
    uint8_t bits = kLegacyBitDepth;
    if (load.version >= 7) {
        rate = float(load.need<uint32_t>("Cannot read samplerate"));
        bits = load.need<uint8_t>("Cannot read bitrate");
    }
    Sonnery& engine = Sonnery::sharedInstance();
    if (!load.io.lockSampleAndBitRate()) {
        engine.setSampleRate(rate);
        load.io.song().setBitRate(bits);
    }
    // Compared after the optional switch, so an engine locked at 48000 reports a change for a
    // 44100 file.
    load.io.setSampleRateChanged(engine.engine().sampleRate() != rate);
}

// The fields are read even without a project, so that the file position still matches the
// accounted size. A missing value does not fail the load, and a swing, flag or tuplet out of range
// is ignored.
void ProjectHeadChunk::readEditSettings(ProjectLoad& load) {
    ProjectSettings* project = load.io.project();
    QuantParams q = defaultQuantization(load.io.song(), project ? project->quantization() : QuantParams{});
    uint8_t tuplet = 1;
    float snapTicks = kDefaultSnapTicks;
    if (project) tuplet = project->snapTuplet();
    if (load.version >= 11) {
        snapTicks = load.tryRead<float>().value_or(snapTicks);
        if (auto ticks = load.tryRead<float>()) MidiNote::convertTicks(*ticks, &q);
    }
    if (load.version >= 18) {
        if (auto swing = load.tryRead<float>(); swing && *swing >= 0.0f && *swing <= 1.0f) q.swing = *swing;
        if (auto ends = load.tryRead<uint8_t>(); ends && *ends <= 1) q.ends = *ends == 1;
        if (auto autoQ = load.tryRead<uint8_t>(); autoQ && *autoQ <= 1) q.autoQ = *autoQ == 1;
    }
    if (load.version >= 30) {
        if (auto stored = load.tryRead<uint8_t>(); stored && *stored >= 1 && *stored <= 3) tuplet = *stored;
    } else {
        tuplet = 1;
    }
    if (!project) return;
    project->setSnapTuplet(tuplet);
    // Clamped before the conversion because the setting has 16 bits: 70000 becomes 65535 and -3
    // becomes 0.
    project->setSnapTicks(uint16_t(std::lround(std::clamp(snapTicks, 0.0f, 65535.0f))));
    project->setQuantization(q);
}

void ProjectHeadChunk::write(ChunkFile& file, ProjectFileIO& io, uint16_t trackCount) {
    Song& song = io.song();
    const ProjectSettings* project = io.project();
    auto master = AudioController::sharedInstance().getOutputBusNumber(kMasterBus);
    auto selected = song.selectedTrack();
    QuantParams q = project ? project->quantization() : defaultQuantization(song);

    // The size goes out ahead of the fields, so a new field needs a larger kSize, a new version
    // and a matching step in minimumSize().
    file.writeChunkHeader("HEAD", kSize);
    file.write(kVersion);
    file.write(song.convertTicksToSeconds(int32_t(song.length())));
    file.write(song.ticksPerBeat());
    file.write(song.length());
    file.write(song.tempo());
    file.write(song.signature());
    file.write(kBeatUnit);
    file.write(song.looping());
    // The cursor is signed but the field is not: -1 would be stored as 4294967295.
    file.write(uint32_t(std::max(song.cursor(), 0)));
    file.write(song.markerLeft());
    file.write(song.markerRight());
    file.write(uint32_t(0));
    file.write(song.length());
    file.write(trackCount);
    file.write(uint16_t(selected ? selected->trackNumber() : 0));
    file.write(master ? master->gain() : 1.0f);
    file.write(master ? master->pan() : 0.0f);
    file.write(uint32_t(Sonnery::sharedInstance().engine().sampleRate()));
    file.write(song.bitRate());
    file.write(float(project ? project->snapTicks() : kDefaultSnapTicks));
    file.write(MidiNote::convertGridToTicks(&q));
    file.write(q.swing);
    file.write(q.ends);
    file.write(q.autoQ);
    file.write(uint8_t(project ? project->snapTuplet() : 1));
}

} // namespace tonaro
