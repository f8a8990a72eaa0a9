/*
 * Carries preferences between the defaults store, this object's fields and the services that own
 * some of them. Construction registers the defaults; the fields hold stored values only after
 * loadSettings(), and saveSettings() writes the values in memory back and flushes. In between, the
 * typed setters change memory and most of them post notices, while the accessors that take a key
 * go straight to the store. Machine name and screen size, taken at construction, choose the
 * defaults for polyphony and high DPI. The scalar preferences are atomics; the folder dictionary
 * has a mutex instead.
 */
#include "Model/ViewModels/Settings.h"

#include <algorithm>
#include <utility>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/ViewModels/CpuLoadMeter.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/MidiNoteColoring.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/Md5.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/SystemInfo.h"
#include "platform/UserDefaults.h"

namespace tonaro {
namespace {

using platform::PropertyList;

constexpr const char* kSettingChanged = "settingChanged";
constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";
constexpr int64_t kPolyphony = 128;
constexpr int64_t kReducedPolyphony = 48;
constexpr double kDefaultIOBufferDuration = 0.0029025; // 128 frames at 44.1 kHz
// These masks narrow stored integers by keeping the low bits; they do not clamp. A stored 65664
// loads as 128 through the 16-bit mask, and a stored 300 loads as 44 through the 8-bit one.
constexpr uint16_t kLow16 = 0xFFFF;
constexpr uint8_t kLow8 = 0xFF;

// Pairs a machine name with the type number that the range and list below refer to. Renumbering an
// entry therefore also changes which defaults that device gets.
struct MachineType {
    const char* name;
    int32_t type;
};

// First match wins; names are compared whole.
constexpr MachineType kMachineTypes[] = {
    {"i386", 0},        {"iPhone1,1", 1},   {"iPhone1,2", 2},   {"iPhone1,2*", 2},  {"iPhone2,1", 3},
    {"iPhone2,1*", 3},  {"iPhone3,1", 4},   {"iPhone3,3", 4},   {"iPhone4,1", 5},   {"iPhone4,1*", 5},
    {"iPhone5,1", 6},   {"iPhone5,2", 6},   {"iPhone5,3", 7},   {"iPhone5,4", 7},   {"iPhone6,1", 8},
    {"iPhone6,2", 8},   {"iPhone7,1", 9},   {"iPhone7,2", 9},   {"iPhone8,1", 10},  {"iPhone8,2", 10},
    {"iPhone8,4", 11},  {"iPhone9,1", 12},  {"iPhone9,2", 12},  {"iPhone9,3", 12},  {"iPhone9,4", 12},
    {"iPod1,1", 13},    {"iPod2,1", 14},    {"iPod3,1", 15},    {"iPod4,1", 16},    {"iPod5,1", 17},
    {"iPod7,1", 18},    {"iPad1,1", 19},    {"iPad2,1", 20},    {"iPad2,2", 20},    {"iPad2,3", 20},
    {"iPad2,4", 20},    {"iPad3,1", 21},    {"iPad3,2", 21},    {"iPad3,3", 21},    {"iPad3,4", 22},
    {"iPad3,5", 22},    {"iPad3,6", 22},    {"iPad2,5", 27},    {"iPad2,6", 27},    {"iPad2,7", 27},
    {"iPad4,4", 28},    {"iPad4,5", 28},    {"iPad4,6", 28},    {"iPad4,7", 29},    {"iPad4,8", 29},
    {"iPad4,9", 29},    {"iPad5,1", 30},    {"iPad5,2", 30},    {"iPad11,1", 31},   {"iPad11,2", 31},
    {"iPad14,1", 32},   {"iPad14,2", 32},   {"iPad4,1", 24},    {"iPad4,2", 24},    {"iPad4,3", 24},
    {"iPad5,3", 25},    {"iPad5,4", 25},    {"iPad6,3", 26},    {"iPad6,4", 26},    {"iPad6,7", 26},
    {"iPad6,8", 26},    {"iPad6,11", 23},   {"iPad6,12", 23},
};

// Both ends are included. An entry given a type from 27 to 32 is treated as a small tablet and
// loses the high-DPI default, whatever its screen.
constexpr int32_t kFirstSmallTablet = 27;
constexpr int32_t kLastSmallTablet = 32;
// Types whose default polyphony is 48 instead of 128. Type 27 is also in the small-tablet range,
// so "iPad2,5" gets both the lower polyphony and high DPI off.
constexpr int32_t kReducedPolyphonyTypes[] = {20, 27};

bool isSmallTablet(int32_t type) { return type >= kFirstSmallTablet && type <= kLastSmallTablet; }

const char* yesNo(bool v) { return v ? kYes : kNo; }

/** Stores `v` and answers whether it differs from what was there. */
template <typename T> bool exchange(std::atomic<T>& field, T v) { return field.exchange(v) != v; }

} // namespace

Settings::Device Settings::Device::current() {
    const platform::ScreenInfo screen = platform::Screen::main();
    const std::string machine = platform::SystemInfo::machineName();
    // The longer side is taken first, so orientation does not matter. A screen of 1024 by 768 at
    // scale 2 gives 2048, which is not above kHiResScreenPixels; 1366 by 1024 at scale 2 gives
    // 2732, which is.
    return {machine, machine, std::max(screen.width, screen.height) * screen.scale};
}

// The flag is set after the delegated constructor has finished. That works because
// prepareSettings() uses only the store and the device values and never asks for the services.
Settings::Settings() : Settings(platform::UserDefaults::standard(), Services{}) { sharedServices_ = true; }

Settings::Settings(platform::UserDefaults& store, Services services, Device device)
    : store_(store),
      services_(services),
      deviceType_(deviceTypeForMachineName(device.machineName)),
      isHiResScreen_(device.screenPixelsLong > kHiResScreenPixels),
      cpuCoreCount_(getCpuCoreCount()),
      device_(std::move(device)) {
    prepareSettings();
}

Settings& Settings::sharedInstance() {
    // Never deleted, so no destructor runs at exit while other threads or static objects may still
    // read settings.
    static Settings* instance = new Settings(); // lives for the process; created once
    return *instance;
}

// With the shared services the pointers are fetched anew on every call, which keeps the
// constructor from creating those singletons. Services passed in by a caller come back unchanged,
// null members included.
Settings::Services Settings::services() {
    if (!sharedServices_) return services_;
    Sonnery& sonnery = Sonnery::sharedInstance();
    return {&sonnery.player(),
            &sonnery.recorder(),
            &sonnery.engine(),
            &AudioController::sharedInstance(),
            &Sequencer::sharedInstance(),
            &InstrLibrary::sharedInstance().metronome(),
            &Keyboard::sharedInstance(),
            &MidiNoteColoring::sharedInstance()};
}

void Settings::prepareSettings() {
    const bool reducedPolyphony = std::ranges::find(kReducedPolyphonyTypes, deviceType_) !=
                                  std::end(kReducedPolyphonyTypes);
    // All three conditions must hold. "iPad5,1" is type 30 and gets NO however many pixels it has,
    // while "iPad6,7" is type 26 and gets YES with a longer side of 2732.
    const bool highDpi = device_.modelName.find("Mini") == std::string::npos && !isSmallTablet(deviceType_) &&
                         isHiResScreen_;
    const PropertyList::Dictionary defaults = {
        {"launchedSuccessfully", kYes},
        {"demoLibraryVersion", 0},
        {"templateLibraryVersion", 0},
        {"audioDrumLibraryVersion", 0},
        {"midiDrumLibraryVersion", 0},
        {"midiDrumLibraryPreviewVersion", 0},
        {"instrPreviewLibraryVersion", 0},
        {"lastProject", ""},
        {"polyphony", reducedPolyphony ? kReducedPolyphony : kPolyphony},
        {"backgroundAudio", kNo},
        {"touchesBetweenBlackKeys", kYes},
        {"playheadPreview", kNo},
        {"lowQualityWaveforms", kYes},
        {"unfreezeDelTrack", kYes},
        {"mixdownRealtime", kNo},
        {"mixdownCompatibility", kNo},
        {"audiobusPanelPosition", 1},
        {"audiobusRegistrationKey", ""}, // issued by the routing app's maker; empty: not registered
        {"autoArmSelectedTrack", kYes},
        {"returnToStartOnStop", kNo},
        {"midiInOnlyForArmedTracks", kYes},
        {"velocity", kYes},
        {"midiClock", kNo},
        {"metronomeGain", 0.2},
        {"metronomePan", 0.0},
        {"metronomePrecount", 2},
        {"metronomePrecountEnabled", kYes},
        {"metronomePreRoll", kNo},
        {"exportBitrate", 128},
        {"compression", 5},
        {"IOBufferDuration", kDefaultIOBufferDuration},
        {"largeRecBuffer", kNo},
        {"defaultElastiqueMode", 0},
        {"bgColor", 1},
        {"noteColoringStyle", 0},
        {"folderID", PropertyList::Dictionary{}},
        {"highDPI", yesNo(highDpi)},
    };
    store_.registerDefaults(defaults);
}

// Fields are assigned directly instead of through their setters, so a load posts no
// "settingChanged"; whoever shows these values has to read them after the load. A null service is
// passed over and the rest still load.
void Settings::loadSettings() {
    // A refused settings file was kept beside and replaced by the defaults: say so once.
    if (!store_.damagedCopy().empty()) FileRefusalNotice::showDamaged(store_.damagedCopy().stem().string());
    const Services s = services();
    if (s.player) s.player->setPolyphony(unsigned(getIntForKey("polyphony") & kLow16));
    if (s.audioController) s.audioController->setBackgroundAudio(getBoolForKey("backgroundAudio"));
    if (s.keyboard) s.keyboard->setTouchBetweenBlackKeys(getBoolForKey("touchesBetweenBlackKeys"));
    loadOwnProperties();
    if (s.keyboard) s.keyboard->setVelocityEnabled(getBoolForKey("velocity"));
    loadTransportServices(s);
    exportBitrate_ = uint16_t(getIntForKey("exportBitrate") & kLow16);
    compression_ = uint16_t(getIntForKey("compression") & kLow16);
    if (s.recorder) s.recorder->setLargeRecBuffer(getBoolForKey("largeRecBuffer"));
    defaultElastiqueMode_ = int32_t(getIntForKey("defaultElastiqueMode"));
    bgColor_ = uint8_t(getIntForKey("bgColor") & kLow8);
    if (s.noteColoring) s.noteColoring->setColoringStyle(int32_t(getIntForKey("noteColoringStyle")));
    // Held until the function returns. The mutex is not recursive, so calling
    // openedTrovaryFolders() or its setter below this line would deadlock.
    std::lock_guard guard(foldersLock_);
    openedTrovaryFolders_ = store_.dictionaryForKey("folderID");
}

void Settings::loadOwnProperties() {
    playheadPreview_ = getBoolForKey("playheadPreview");
    lowQualityWaveforms_ = getBoolForKey("lowQualityWaveforms");
    unfreezeDelTrack_ = getBoolForKey("unfreezeDelTrack");
    // Real-time and compatibility mixdowns last until the next start only.
    mixdownRealtime_ = false;
    mixdownCompatibility_ = false;
    mixdownSettingsForFreeze_ = getBoolForKey("mixdownSettingsForFreeze");
    autoArmSelectedTrack_ = getBoolForKey("autoArmSelectedTrack");
    returnToStartOnStop_ = getBoolForKey("returnToStartOnStop");
    midiInOnlyForArmedTracks_ = getBoolForKey("midiInOnlyForArmedTracks");
    audiobusPanelPosition_ = uint8_t(getIntForKey("audiobusPanelPosition") & kLow8);
}

void Settings::loadTransportServices(const Services& s) {
    if (s.sequencer) s.sequencer->setMidiClockEnabled(getBoolForKey("midiClock"));
    // The MIDI clock is dealt with before this return, so a missing metronome skips only metronome
    // values. A setting for any other service belongs above this line.
    if (!s.metronome) return;
    s.metronome->setGain(getFloatForKey("metronomeGain"));
    s.metronome->setPan(getFloatForKey("metronomePan"));
    s.metronome->setCountInEnabled(getIntForKey("metronomePrecountEnabled") != 0);
    s.metronome->setCountInBars(uint8_t(getIntForKey("metronomePrecount") & kLow8));
    s.metronome->setPreRoll(getIntForKey("metronomePreRoll") != 0);
}

// The typed setters do not touch the store, so a change made since the last save exists only in
// memory until this runs. The service values are read at this moment, which also catches changes
// made on a service directly.
void Settings::saveSettings() {
    store_.setBool("launchedSuccessfully", true);
    saveServiceValues(services());
    store_.setBool("playheadPreview", playheadPreview_);
    store_.setBool("lowQualityWaveforms", lowQualityWaveforms_);
    store_.setBool("unfreezeDelTrack", unfreezeDelTrack_);
    // Written like the rest, but loadOwnProperties() sets both mixdown flags to false without
    // reading these keys.
    store_.setBool("mixdownRealtime", mixdownRealtime_);
    store_.setBool("mixdownCompatibility", mixdownCompatibility_);
    store_.setBool("mixdownSettingsForFreeze", mixdownSettingsForFreeze_);
    store_.setInteger("audiobusPanelPosition", audiobusPanelPosition_);
    store_.setBool("autoArmSelectedTrack", autoArmSelectedTrack_);
    store_.setBool("returnToStartOnStop", returnToStartOnStop_);
    store_.setBool("midiInOnlyForArmedTracks", midiInOnlyForArmedTracks_);
    store_.setInteger("exportBitrate", exportBitrate_);
    store_.setInteger("compression", compression_);
    store_.setInteger("defaultElastiqueMode", defaultElastiqueMode_);
    store_.setInteger("bgColor", bgColor_);
    // The getter returns a copy made under the lock, so the lock is already released when the
    // store is called.
    store_.setObject("folderID", openedTrovaryFolders());
    writeNow();
}

// The counterpart of the service parts of loadSettings(). When a service is null its keys are not
// written, so what the store holds for them stays instead of being replaced by a made-up value.
void Settings::saveServiceValues(const Services& s) {
    if (s.player) store_.setInteger("polyphony", s.player->polyphony());
    if (s.audioController) store_.setBool("backgroundAudio", s.audioController->backgroundAudio());
    if (s.keyboard) {
        store_.setBool("touchesBetweenBlackKeys", s.keyboard->touchBetweenBlackKeys());
        store_.setBool("velocity", s.keyboard->velocityEnabled());
    }
    if (s.sequencer) store_.setBool("midiClock", s.sequencer->midiClockEnabled());
    if (s.metronome) {
        store_.setDouble("metronomeGain", s.metronome->gain());
        store_.setDouble("metronomePan", s.metronome->pan());
        store_.setInteger("metronomePrecount", s.metronome->countInBars());
        store_.setBool("metronomePrecountEnabled", s.metronome->countInEnabled());
        store_.setBool("metronomePreRoll", s.metronome->preRoll());
    }
    if (s.engine) store_.setDouble("IOBufferDuration", s.engine->preferredBufferDuration());
    if (s.recorder) store_.setBool("largeRecBuffer", s.recorder->largeRecBuffer());
    if (s.noteColoring) store_.setInteger("noteColoringStyle", s.noteColoring->coloringStyle());
}

void Settings::writeNow() { store_.synchronize(); }

bool Settings::startedWithRefusedFile() const { return store_.refusedAtCreation(); }

bool Settings::getBoolForKey(const std::string& key) const { return store_.boolForKey(key); }
int64_t Settings::getIntForKey(const std::string& key) const { return store_.integerForKey(key); }
float Settings::getFloatForKey(const std::string& key) const { return store_.floatForKey(key); }
std::string Settings::getStringForKey(const std::string& key) const { return store_.stringForKey(key); }
PropertyList Settings::getObjectForKey(const std::string& key) const { return store_.objectForKey(key); }
// Writes to the store only. For a key that also has a field here, such as "playheadPreview", the
// field keeps its old value and the next saveSettings() writes that value over this one.
void Settings::setBool(bool value, const std::string& key) { store_.setBool(key, value); }
void Settings::setObject(PropertyList value, const std::string& key) { store_.setObject(key, std::move(value)); }
void Settings::setFloatForKey(const std::string& key, float value) { store_.setDouble(key, value); }

// Callers store the new value first, so an observer that reads the getter on receiving the notice
// sees the new state. The general notice goes out before the specific one.
void Settings::announce(const char* also) {
    platform::post(kSettingChanged);
    if (also) platform::post(also);
}

// The pattern of the setters below: the value is swapped in atomically and the old one compared.
// Setting true over false posts once; setting true again posts nothing, so a control that echoes
// its value back does not start a loop of notices.
void Settings::setPlayheadPreview(bool v) {
    if (exchange(playheadPreview_, v)) announce();
}
void Settings::setReturnToStartOnStop(bool v) {
    if (exchange(returnToStartOnStop_, v)) announce();
}
void Settings::setAutoArmSelectedTrack(bool v) {
    if (exchange(autoArmSelectedTrack_, v)) announce();
}
void Settings::setMidiInOnlyForArmedTracks(bool v) {
    if (exchange(midiInOnlyForArmedTracks_, v)) announce();
}
void Settings::setLowQualityWaveforms(bool v) {
    if (exchange(lowQualityWaveforms_, v)) announce("updateWaveformQuality");
}
void Settings::setUnfreezeDelTrack(bool v) {
    if (exchange(unfreezeDelTrack_, v)) announce();
}
void Settings::setMixdownRealtime(bool v) {
    if (exchange(mixdownRealtime_, v)) announce();
}
void Settings::setMixdownCompatibility(bool v) {
    if (exchange(mixdownCompatibility_, v)) announce();
}
void Settings::setMixdownSettingsForFreeze(bool v) {
    if (exchange(mixdownSettingsForFreeze_, v)) announce();
}
void Settings::setBgColor(uint8_t v) {
    if (exchange(bgColor_, v)) announce("bgColorChanged");
}
void Settings::setAudiobusPanelPosition(uint8_t v) {
    if (exchange(audiobusPanelPosition_, v)) announce("updateAudiobusPanel");
}
void Settings::setExportBitrate(uint16_t v) {
    if (exchange(exportBitrate_, v)) announce();
}
void Settings::setCompression(uint16_t v) {
    if (exchange(compression_, v)) announce();
}
void Settings::setDefaultElastiqueMode(int32_t v) { defaultElastiqueMode_ = v; }

// services() is not const, so the choice between shared and given service is repeated here for the
// one pointer needed. Without a service the style reads as 0.
int32_t Settings::getNoteColoringStyle() const {
    MidiNoteColoring* coloring = sharedServices_ ? &MidiNoteColoring::sharedInstance() : services_.noteColoring;
    return coloring ? coloring->coloringStyle() : 0;
}

void Settings::setNoteColoringStyle(int32_t style) {
    MidiNoteColoring* coloring = sharedServices_ ? &MidiNoteColoring::sharedInstance() : services_.noteColoring;
    // The service holds the only copy of the style, so the comparison is made against it and not
    // against a field. Without a service the call changes nothing and posts nothing.
    if (!coloring || coloring->coloringStyle() == style) return;
    coloring->setColoringStyle(style);
    announce("trackColorChanged");
}

// Returns a copy, because a reference would outlive the lock and could be read while the setter
// replaces the dictionary.
PropertyList::Dictionary Settings::openedTrovaryFolders() const {
    std::lock_guard guard(foldersLock_);
    return openedTrovaryFolders_;
}

void Settings::setOpenedTrovaryFolders(PropertyList::Dictionary folders) {
    std::lock_guard guard(foldersLock_);
    openedTrovaryFolders_ = std::move(folders);
}

int32_t Settings::getDeviceType() { return deviceTypeForMachineName(platform::SystemInfo::machineName()); }

// A linear search through the table: "iPad4,4" gives 28, and a name that is not listed, such as
// "iPad13,1", gives 33.
int32_t Settings::deviceTypeForMachineName(const std::string& machineName) {
    for (const MachineType& entry : kMachineTypes)
        if (machineName == entry.name) return entry.type;
    return kDeviceTypeOther;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// It does not use the table: an unlisted iPad is still recognised here although its device type is
// kDeviceTypeOther.
bool Settings::isDeviceTypeiPad() { return platform::SystemInfo::machineName().rfind("iPad", 0) == 0; }

bool Settings::isHiDpi(int32_t screenType) const {
    // Read from the store at each call, since this setting has no field. A screen type of 0 or 1
    // answers false without reading it.
    return screenType >= kMinHiDpiScreenType && getBoolForKey("highDPI");
}

// Limited before narrowing: a count of 256 would otherwise wrap to 0, whereas here it becomes 255.
uint8_t Settings::getCpuCoreCount() { return uint8_t(std::min<uint32_t>(platform::SystemInfo::cpuCount(), kLow8)); }

float Settings::getCpuLoad(bool system) const { return CpuLoadMeter::shared(cpuCoreCount_).load(system); }

std::string Settings::createMD5fromString(const std::string& text) { return platform::Md5::hexDigest(text); }

} // namespace tonaro
