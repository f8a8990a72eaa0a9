// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include "Libraries/Synthelle/Synthelle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"

namespace tonaro {
namespace {

namespace entry = Brimvale::Synthelle;

/** Changes queued by the app apply at the start of the next block. */
constexpr int32_t kNextBlock = -1;
constexpr double kSixVoices = 2.0 / 63.0;
constexpr double kSixteenSteps = 15.0 / 31.0;
constexpr double kRestartSyncToHost = 1.0;
constexpr double kRestartNewChord = 1.0 / 3.0;
constexpr double kArpHoldOn = 0.5;
constexpr double kArpOn = 1.0;
constexpr double kMaxVelocity = 127.0;
constexpr uint32_t kStereo = 2;
/** What a restart renders after an All Sound Off: the voices' quick fade (the instance's
    "Hard Steal Time", at most 100 ms) and their removal with the next blocks. */
constexpr double kSoundOffSeconds = 0.125;

/** Steps of the arpeggiator for a normalized "Arp Steps" value. */
size_t stepCountFor(double normalizedSteps) {
    return size_t(std::lround(normalizedSteps * 31.0)) + 1;
}

double quartersOf(double samples, double tempo, double sampleRate) {
    return tempo * (samples / sampleRate) / 60.0;
}

} // namespace

Synthelle::Synthelle() : Synthelle(44100.0f) {}

Synthelle::Synthelle(float sampleRate)
    : uiQueue_(IAudioFxLib::sharedInstance().getUIQueue()),
      audioQueue_(IAudioFxLib::sharedInstance().getAudioQueue()) {
    SNSynthTemplate::setSampleRate(sampleRate);
    IAudioFxLib::sharedInstance().globalInit();
    uiQueue_.sync([this, sampleRate] {
        fx_ = IAudioFxLib::sharedInstance().createEffect();
        if (!fx_ || !fx_->activate()) return;
        fx_->setSampleRate(double(sampleRate));
        fx_->setMaxSamplesPerBlock(int32_t(kInitialMaxSamplesPerBlock));
        fx_->queueParameterChange(kPolyphonyParam, kNextBlock, kSixVoices);
        readArpeggioHold();
    });
}

Synthelle::~Synthelle() {
    // The silence test's reads handed over from the audio thread run before the instance goes.
    platform::handOverRealtimeTasks();
    uiQueue_.sync([this] {
        if (!fx_) return;
        fx_->shutdown();
        IAudioFxLib::sharedInstance().deleteEffect(fx_);
        fx_ = nullptr;
    });
}

int32_t Synthelle::getArpeggiatorParameterID(int32_t p, int32_t step) {
    return kFirstArpStepParam + kArpStepStride * step + p;
}

// Parameters

double Synthelle::getParameter(int32_t id) const {
    double value = 0;
    if (fx_) uiQueue_.sync([&] { value = fx_->normalizedValue(uint32_t(id)); });
    return value;
}

std::string Synthelle::getParameterValueString(int32_t id) const {
    std::string text;
    if (fx_)
        uiQueue_.sync([&] {
            const char* shown = fx_->valueText(uint32_t(id), fx_->normalizedValue(uint32_t(id)));
            if (shown) text = shown;
        });
    return text;
}

std::string Synthelle::getParameter(int32_t id, double value) const {
    std::string text;
    if (fx_)
        uiQueue_.sync([&] {
            if (const char* shown = fx_->valueText(uint32_t(id), value)) text = shown;
        });
    return text;
}

double Synthelle::ParameterRead::value(int32_t id) const {
    const auto found = values.find(id);
    return found == values.end() ? 0.0 : found->second;
}

const std::string& Synthelle::ParameterRead::text(int32_t id) const {
    static const std::string kNone;
    const auto found = texts.find(id);
    return found == texts.end() ? kNone : found->second;
}

Synthelle::ParameterRead Synthelle::readParameters(const std::vector<int32_t>& valueIds,
                                                   const std::vector<int32_t>& textIds) const {
    ParameterRead read;
    const auto unread = [&] {
        for (const int32_t id : valueIds) read.values[id] = 0.0;
        for (const int32_t id : textIds) read.texts[id];
    };
    if (!fx_) {
        unread();
        return read;
    }
    uiQueue_.sync([&] {
        // A view still asking while the app quits finds the library's parameters freed.
        if (IAudioFxLib::exited()) return unread();
        for (const int32_t id : valueIds) read.values[id] = fx_->normalizedValue(uint32_t(id));
        for (const int32_t id : textIds) {
            const char* shown = fx_->valueText(uint32_t(id), fx_->normalizedValue(uint32_t(id)));
            read.texts[id] = shown ? shown : "";
        }
    });
    return read;
}

void Synthelle::queueChange(int32_t id, double value) const {
    fx_->queueParameterChange(uint32_t(id), kNextBlock, value);
}

void Synthelle::setParameter(int32_t id, double value) {
    if (!fx_) return;
    uiQueue_.sync([&] {
        queueChange(id, value);
        readArpeggioHold();
    });
    countStateEdit();
    if (id == kArpEnableParam && value == kArpOn)
        if (Sonnery* engine = Sonnery::instanceIfCreated()) engine->setIdle(false);
}

/** The playback's changes on their way to the UI queue, shared by every synth (they share the
    queue): one task there makes all that came meanwhile, so that a tick's changes wake the queue
    once instead of once each. A change added while a task is queued runs in that task, before
    every call queued after the change was added. */
class Synthelle::PendingChanges final {
public:
    struct Change {
        Synthelle* synth;
        int32_t id;
        double value;
        std::function<void()> changed;
    };

    static PendingChanges& shared() {
        static auto* changes = new PendingChanges; // kept to the end: the UI queue may outlive statics
        return *changes;
    }
    /** Any thread. Whether the caller is to queue the task that makes them. */
    bool add(Change change) {
        std::lock_guard<std::mutex> guard(lock_);
        added_.push_back(std::move(change));
        return !std::exchange(taskQueued_, true);
    }
    /** UI queue: the task. */
    void makeAll() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            taskQueued_ = false;
            making_.swap(added_);
        }
        changedSynths_.clear();
        for (Change& change : making_)
            if (change.synth->makeChangeIfDifferent(change.id, change.value, change.changed) &&
                std::find(changedSynths_.begin(), changedSynths_.end(), change.synth) == changedSynths_.end())
                changedSynths_.push_back(change.synth);
        for (Synthelle* synth : changedSynths_) synth->readArpeggioHold();
        making_.clear(); // the capacity goes back to the adders at the next swap
    }

private:
    std::mutex lock_; // a leaf
    std::vector<Change> added_; // guarded by lock_
    bool taskQueued_ = false;   // guarded by lock_
    std::vector<Change> making_;           // UI queue only
    std::vector<Synthelle*> changedSynths_; // UI queue only
};

void Synthelle::setParameterIfDifferent(int32_t id, double value, std::function<void()> changed) {
    if (!fx_) return;
    Sonnery* engine = Sonnery::instanceIfCreated();
    const bool wakes = id == kArpEnableParam && value == kArpOn;
    if (!wakes && !(engine && engine->renderingOffline())) {
        PendingChanges& pending = PendingChanges::shared();
        if (pending.add({this, id, value, std::move(changed)})) uiQueue_.async([&pending] { pending.makeAll(); });
        return;
    }
    bool made = false;
    uiQueue_.sync([&] {
        made = makeChangeIfDifferent(id, value, changed);
        if (made) readArpeggioHold();
    });
    if (made && wakes && engine) engine->setIdle(false);
}

bool Synthelle::makeChangeIfDifferent(int32_t id, double value, const std::function<void()>& changed) {
    if (IAudioFxLib::exited() || fx_->normalizedValue(uint32_t(id)) == value) return false;
    queueChange(id, value);
    countStateEdit();
    if (changed) changed();
    return true;
}

void Synthelle::readArpeggioHold() {
    if (IAudioFxLib::exited()) return;
    holdsArpeggio_.store(fx_->normalizedValue(kArpHoldParam) == kArpHoldOn &&
                             fx_->normalizedValue(kArpEnableParam) == kArpOn,
                         std::memory_order_release);
}

void Synthelle::preconfigureParams() {
    if (!fx_) return;
    queueChange(kDistortionTypeParam, 0.0);
    queueChange(kArpStepsParam, kSixteenSteps);
    if (fx_->normalizedValue(kArpRestartModeParam) == kRestartSyncToHost)
        queueChange(kArpRestartModeParam, kRestartNewChord);
    countStateEdit();
}

// Engine

void Synthelle::setTempo(double bpm) {
    tempo_.store(bpm, std::memory_order_relaxed);
    if (fx_) fx_->setTempo(bpm);
}

void Synthelle::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    SNSynthTemplate::setSampleRate(rate);
    if (fx_) uiQueue_.sync([&] { fx_->setSampleRate(double(rate)); });
}

bool Synthelle::isSilent() {
    if (!fx_) return true;
    if (!fx_->isOutputSilent() || pressedKeyCount() != 0) return false;
    // The library's idle also sets values (those the synth's blocks sent back): read again.
    platform::asyncFromRealtime(uiQueue_, [this] { readArpeggioHold(); });
    return !holdsArpeggio_.load(std::memory_order_acquire);
}

void Synthelle::setKey(uint8_t key, bool down, float velocity) {
    if (!fx_) return;
    const auto level = int32_t(double(velocity) * kMaxVelocity);
    IAudioFxLib::runAndWait(audioQueue_, [&] { fx_->queueNoteEvent(key, down ? 1 : 0, level, 0); });
    if (down) {
        pressedKeyCount_.fetch_add(1, std::memory_order_relaxed);
    } else {
        uint32_t count = pressedKeyCount();
        while (count > 0 &&
               !pressedKeyCount_.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
        }
    }
}

void Synthelle::setPitchbend(float bend) {
    setParameter(kControllerParam + kPitchBendController, double(bend) * 0.5 + 0.5);
}

void Synthelle::setMidiCC(uint8_t controller, float value) {
    setParameter(kControllerParam + controller, double(value));
    if (controller == kAllSoundOffController || controller == kAllNotesOffController)
        pressedKeyCount_.store(0, std::memory_order_relaxed);
}

void Synthelle::releaseAllKeys() {
    setMidiCC(kAllNotesOffController, 1.0f);
}

void Synthelle::releaseAllSounds() {
    setMidiCC(kAllSoundOffController, 1.0f);
}

void Synthelle::endSoundingVoices() {
    const uint32_t block = maxSamplesPerBlock();
    std::vector<float> left(block), right(block);
    float* buffers[] = {left.data(), right.data()};
    const auto renderAway = [&](uint32_t frames) {
        IAudioFxLib::runAndWait(audioQueue_, [&] {
            for (uint32_t done = 0; done < frames; done += block) {
                std::fill(left.begin(), left.end(), 0.0f);
                std::fill(right.begin(), right.end(), 0.0f);
                fx_->process(buffers, kStereo, buffers, kStereo, int32_t(block));
            }
        });
    };
    // Notes still queued (no block took them while the engine slept) start in a block of their
    // own: the engine takes a sound-off ahead of the notes of its block, which then outlive it.
    renderAway(block);
    releaseAllSounds();
    renderAway(uint32_t(std::ceil(double(sampleRate()) * kSoundOffSeconds)));
}

void Synthelle::restartForRender(uint32_t seed) {
    if (!fx_) return;
    // A tree replaced while it sounds goes on releasing beside the new one.
    endSoundingVoices();
    const std::optional<std::vector<uint8_t>> state = saveState(nullptr);
    uiQueue_.sync([&] {
        if (state) {
            // As a load: the idle frees the tree the audio side gives up.
            entry::audioFxIdle();
            if (fx_->loadState(state->data(), int32_t(state->size())) <= 0)
                std::fprintf(stderr, "synth: its own state does not load again\n");
            entry::audioFxIdle();
        }
        entry::audioFxRestartRandom(fx_, seed);
        readArpeggioHold();
    });
    countStateEdit();
    pressedKeyCount_.store(0, std::memory_order_relaxed);
}

void Synthelle::calculateStereoBuffer(float** buffers, uint32_t length) {
    if (!buffers || !buffers[0] || length == 0 || !fx_) return;
    if (length > maxSamplesPerBlock()) {
        maxSamplesPerBlock_.store(length, std::memory_order_relaxed);
        IAudioFxLib::runAndWait(uiQueue_, [&] { fx_->setMaxSamplesPerBlock(int32_t(length)); });
    }
    bool playing = false, looping = false;
    double position = 0, barStart = 0, loopStart = 0, loopEnd = 0, tempo = 120;
    int numerator = 4, denominator = 4;
    const Sonnery* engine = Sonnery::instanceIfCreated();
    const SNPlayStateBlock* playState = engine ? &engine->playStateBlock() : nullptr;
    if (playState && *playState)
        (*playState)(&playing, nullptr, &position, nullptr, &barStart, &looping, &loopStart, &loopEnd, &tempo,
                     &numerator, &denominator);
    const double rate = sampleRate();
    fx_->setPlaying(playing ? 1 : 0);
    fx_->setProjectTimeMusic(quartersOf(position, tempo, rate));
    fx_->setBarPositionMusic(quartersOf(barStart, tempo, rate));
    fx_->setCycleActive(looping ? 1 : 0);
    fx_->setCycleStartMusic(quartersOf(loopStart, tempo, rate));
    fx_->setCycleEndMusic(quartersOf(loopEnd, tempo, rate));
    fx_->setTimeSignature(numerator, denominator);
    const bool rendered = IAudioFxLib::runAndWait(
        audioQueue_, [&] { fx_->process(buffers, kStereo, buffers, kStereo, int32_t(length)); });
    // A block the synth never saw sounds as silence.
    if (!rendered)
        for (uint32_t c = 0; c < kStereo; ++c)
            if (buffers[c]) std::memset(buffers[c], 0, length * sizeof(float));
}

// Presets

void Synthelle::setPresetPath(std::optional<std::string> path) {
    if (path == presetPath_) return;
    presetPath_ = std::move(path);
    presetName_ = presetPath_ ? std::filesystem::path(*presetPath_).stem().string() : std::string();
    countStateEdit();
}

void Synthelle::setPresetName(std::optional<std::string> name) {
    presetName_ = std::move(name);
    countStateEdit();
}

bool Synthelle::loadStateKeepingPolyphony(const std::vector<uint8_t>& bytes, bool keepPolyphony) {
    bool loaded = false;
    uiQueue_.sync([&] {
        const double polyphony = keepPolyphony ? fx_->normalizedValue(kPolyphonyParam) : 0.0;
        // Each load replaces the synth's processor tree. The library's idle frees the trees the
        // audio side gave up and the ones it never took, so that loads in a row keep none of them,
        // even while the idle timer skips a stopped engine.
        Brimvale::Synthelle::audioFxIdle();
        loaded = fx_->loadState(bytes.data(), int32_t(bytes.size())) > 0;
        Brimvale::Synthelle::audioFxIdle();
        if (polyphony > 0) queueChange(kPolyphonyParam, polyphony);
        preconfigureParams();
        readArpeggioHold();
    });
    countStateEdit();
    pressedKeyCount_.store(0, std::memory_order_relaxed);
    return loaded;
}

bool Synthelle::loadPresetFromFile(const std::string& path) {
    setPresetPath(path);
    if (!fx_) return false;
    const std::optional<ArpParams> kept = arpLock_ ? std::optional<ArpParams>(saveArpParams()) : std::nullopt;
    // A FIFO, a device or a huge file is refused at once: the tap that chose it waits for this read.
    const platform::fs::SmallFile file = platform::fs::readSmallFileThroughLinks(path, kMaxPresetBytes);
    std::optional<std::vector<uint8_t>> bytes;
    if (file.state == platform::fs::SmallFile::State::Read)
        bytes.emplace(file.bytes.begin(), file.bytes.end());
    else
        std::fprintf(stderr, "synth: preset %s cannot be read%s%s\n", path.c_str(),
                     file.refusal.empty() ? "" : ": ", file.refusal.c_str());
    const bool loaded = loadStateKeepingPolyphony(bytes.value_or(std::vector<uint8_t>()), true);
    if (bytes && !loaded) std::fprintf(stderr, "synth: preset %s does not load\n", path.c_str());
    if (kept && arpLock_) loadArpParams(*kept);
    return bytes && loaded;
}

bool Synthelle::loadPresetFromData(const std::vector<uint8_t>& data) {
    if (!fx_) return false;
    return loadStateKeepingPolyphony(data, false);
}

std::optional<std::vector<uint8_t>> Synthelle::saveState(const std::string* metaInfo) const {
    if (!fx_) return std::nullopt;
    for (int32_t capacity = kPresetBufferBytes; capacity <= kMaxPresetBytes; capacity *= 2) {
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
        int32_t written = -1;
        uiQueue_.sync([&] {
            written = fx_->saveState(buffer.data(), capacity, metaInfo ? metaInfo->c_str() : nullptr, -1);
        });
        if (written >= 0 && written <= capacity) {
            buffer.resize(size_t(written));
            return buffer;
        }
    }
    std::fprintf(stderr, "synth: the state cannot be saved\n");
    return std::nullopt;
}

bool Synthelle::savePresetToFile(const std::string& path) {
    if (!fx_) return false;
    setPresetPath(path);
    const std::string metaInfo = presetMetaInfo();
    const std::optional<std::vector<uint8_t>> preset = saveState(&metaInfo);
    if (!preset) return false;
    if (platform::fs::writeFileAtomically(path, *preset)) return true;
    std::fprintf(stderr, "synth: preset %s cannot be written\n", path.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> Synthelle::savePresetToData() const {
    return saveState(nullptr);
}

Synthelle::ArpParams Synthelle::saveArpParams() const {
    ArpParams params;
    for (size_t i = 0; i < ArpParams::kSettingIds.size(); ++i)
        params.settings[i] = getParameter(ArpParams::kSettingIds[i]);
    params.steps.resize(stepCountFor(params.settings.back()));
    for (size_t step = 0; step < params.steps.size(); ++step)
        for (size_t i = 0; i < ArpParams::kStepParams.size(); ++i)
            params.steps[step][i] =
                getParameter(getArpeggiatorParameterID(ArpParams::kStepParams[i], int32_t(step)));
    return params;
}

void Synthelle::loadArpParams(const ArpParams& params) {
    for (size_t i = 0; i < ArpParams::kSettingIds.size(); ++i)
        setParameter(ArpParams::kSettingIds[i], params.settings[i]);
    const size_t steps = std::min(stepCountFor(params.settings.back()), params.steps.size());
    for (size_t step = 0; step < steps; ++step)
        for (size_t i = 0; i < ArpParams::kStepParams.size(); ++i)
            setParameter(getArpeggiatorParameterID(ArpParams::kStepParams[i], int32_t(step)),
                         params.steps[step][i]);
}

std::string Synthelle::presetMetaInfo() {
    std::string uniqueId;
    char digits[3];
    for (const uint8_t byte : entry::kSynthClassId) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        uniqueId += digits;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<MetaInfo>\n"
           "<Attribute id=\"MediaType\" value=\"KmxPreset\" type=\"string\" flags=\"writeProtected\"/>\n"
           "<Attribute id=\"MusicalMidiInstrument\" value=\"Vintarro\" type=\"string\" "
           "flags=\"writeProtected\"/>\n"
           "<Attribute id=\"PlugInCategory\" value=\"Instrument|Synth\" type=\"string\" "
           "flags=\"writeProtected\"/>\n"
           "<Attribute id=\"PlugInName\" value=\"Vintarro\" type=\"string\" flags=\"writeProtected\"/>\n"
           "<Attribute id=\"PlugInVendor\" value=\"Brimvale\" type=\"string\" flags=\"writeProtected\"/>\n"
           "<Attribute id=\"KMX3UniqueID\" value=\"" +
           uniqueId +
           "\" type=\"string\" flags=\"hidden|writeProtected\"/>\n"
           "</MetaInfo>";
}

} // namespace tonaro
