/*
 * Checks the settings from their defaults through changes and saving to a reload, along with the
 * notices the setters post and the helpers for device types and MD5 digests. SettingsRig supplies
 * a preferences store in a temporary home and the objects that hold part of the values themselves,
 * such as the player and the metronome. loadSettings() passes stored values on to those holders
 * and saveSettings() collects them again, so the tests look at both sides. NoticeLog records
 * notices in the order they arrive.
 */
#include "Model/ViewModels/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/MidiNoteColoring.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

/** Settings over a store in a temporary home, with their own engine parts, metronome,
    keyboard and note colouring. */
struct SettingsRig {
    // The order of the members matters: the file path needs the home, and the store needs the
    // path.
    testing::TempHome home;
    std::filesystem::path file = home.path() / "prefs.plist";
    platform::UserDefaults store{file};
    SNPlayer player;
    SNRecorder recorder{false};
    SNEngine engine;
    Metronome metronome;
    Keyboard keyboard;
    MidiNoteColoring coloring;

    // Hands out plain pointers to the rig's members, so a rig has to outlive the Settings built on
    // it. The tests declare the rig first for that reason.
    Settings::Services services() {
        Settings::Services s;
        s.player = &player;
        s.recorder = &recorder;
        s.engine = &engine;
        s.metronome = &metronome;
        s.keyboard = &keyboard;
        s.noteColoring = &coloring;
        return s;
    }
    // Uses the machine name for both text fields. The default of 2048 pixels is just not enough
    // for the high DPI default, which needs more.
    Settings::Device device(const std::string& machine = "x86_64", double pixels = 2048) {
        return {machine, machine, pixels};
    }
};

/** Records the names of the notifications of interest, in order. */
struct NoticeLog {
    std::vector<std::string> names;
    // Declared after names and therefore destroyed before it, so no callback can append to a
    // vector that is already gone. The callbacks capture this, so a log must not be copied or
    // moved.
    std::vector<platform::ObserverToken> tokens;
    NoticeLog() {
        for (const char* name : {"settingChanged", "bgColorChanged", "updateWaveformQuality",
                                 "updateAudiobusPanel", "trackColorChanged"})
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const platform::Notification& n) { names.push_back(n.name); }));
    }
};

TEST(Settings, AFirstStartLoadsTheRegisteredDefaults) {
    // The temporary home holds no preferences file yet, so the values below come from the defaults
    // alone.
    SettingsRig rig;
    Settings settings(rig.store, rig.services(), rig.device());
    settings.loadSettings();
    EXPECT_EQ(rig.player.polyphony(), 128);
    EXPECT_FLOAT_EQ(rig.metronome.gain(), 0.2f);
    EXPECT_EQ(rig.metronome.countInBars(), 2);
    EXPECT_TRUE(rig.metronome.countInEnabled());
    EXPECT_FALSE(rig.metronome.preRoll());
    EXPECT_EQ(settings.exportBitrate(), 128);
    EXPECT_EQ(settings.compression(), 5);
    EXPECT_EQ(settings.bgColor(), 1);
    EXPECT_EQ(settings.audiobusPanelPosition(), 1);
    EXPECT_EQ(settings.defaultElastiqueMode(), 0);
    EXPECT_TRUE(settings.autoArmSelectedTrack());
    EXPECT_TRUE(settings.midiInOnlyForArmedTracks());
    EXPECT_TRUE(settings.lowQualityWaveforms());
    EXPECT_FALSE(settings.playheadPreview());
    EXPECT_FALSE(settings.mixdownSettingsForFreeze());
    EXPECT_TRUE(rig.keyboard.touchBetweenBlackKeys());
    EXPECT_TRUE(rig.keyboard.velocityEnabled());
    EXPECT_FALSE(rig.recorder.largeRecBuffer());
    EXPECT_FLOAT_EQ(settings.getFloatForKey("IOBufferDuration"), 0.0029025f); // 128 frames at 44.1 kHz
    EXPECT_TRUE(settings.getBoolForKey("launchedSuccessfully"));
    EXPECT_FALSE(settings.getBoolForKey("loadEmptyProject"));
    EXPECT_EQ(settings.getStringForKey("lastProject"), "");
}

TEST(Settings, DeviceTypeSetsThePolyphonyAndHighDpiDefaults) {
    struct Case {
        const char* machine;
        double pixels;
        int64_t polyphony;
        bool highDpi;
    } cases[] = {
        {"iPad2,1", 2732, 48, true},                                  // type 20
        {"iPad2,5", 2732, 48, false},                                 // type 27, a small tablet
        {"iPad4,7", 2732, 128, false},                                // type 29, a small tablet
        {"iPad6,7", 2732, 128, true},  {"iPad6,7", 2048, 128, false}, // not above 2048 pixels
        {"x86_64", 2224, 128, true},
    };
    for (const Case& c : cases) {
        SettingsRig rig;
        Settings settings(rig.store, rig.services(), rig.device(c.machine, c.pixels));
        // loadSettings() is not called here: the defaults that depend on the device can be read as
        // soon as the object is constructed.
        EXPECT_EQ(settings.getIntForKey("polyphony"), c.polyphony) << c.machine;
        EXPECT_EQ(settings.getBoolForKey("highDPI"), c.highDpi) << c.machine << " " << c.pixels;
    }
    SettingsRig rig;
    // The table gives this machine and width a high DPI default of true. Only the second text
    // differs here, so that name alone turns the default off.
    Settings mini(rig.store, rig.services(), {"iPad6,7", "iPad Mini", 2732});
    EXPECT_FALSE(mini.getBoolForKey("highDPI"));
}

TEST(Settings, IsHiDpiAnswersNoBelowScreenClassTwo) {
    SettingsRig rig;
    Settings settings(rig.store, rig.services(), rig.device("x86_64", 2732));
    // With the setting on, the screen class decides; with it off, even class 7 gets no.
    settings.setBool(true, "highDPI");
    EXPECT_FALSE(settings.isHiDpi(0));
    EXPECT_FALSE(settings.isHiDpi(1));
    EXPECT_TRUE(settings.isHiDpi(2));
    settings.setBool(false, "highDPI");
    EXPECT_FALSE(settings.isHiDpi(7));
}

TEST(Settings, SaveWritesEveryHolderAndANewStartReadsThemBack) {
    SettingsRig rig;
    {
        Settings settings(rig.store, rig.services(), rig.device());
        settings.loadSettings();
        settings.setBgColor(2);
        settings.setExportBitrate(256);
        settings.setCompression(8);
        settings.setPlayheadPreview(true);
        settings.setMixdownRealtime(true);
        settings.setMixdownCompatibility(true);
        settings.setMixdownSettingsForFreeze(true);
        settings.setDefaultElastiqueMode(3);
        settings.setNoteColoringStyle(2);
        settings.setOpenedTrovaryFolders({{"Audio", true}});
        // These values live in the player, metronome, keyboard, recorder and engine, not in
        // Settings, so saveSettings() has to fetch them through the service pointers.
        rig.player.setPolyphony(64);
        rig.metronome.setGain(0.5f);
        rig.metronome.setCountInBars(4);
        rig.metronome.setPreRoll(true);
        rig.keyboard.setVelocityEnabled(false);
        rig.recorder.setLargeRecBuffer(true);
        rig.engine.setPreferredBufferDuration(0.01f);
        settings.setBool(false, "launchedSuccessfully");
        settings.saveSettings();
    }
    // A second rig brings fresh holders, so a value found in them can only have come through the
    // file. The store is opened on the first rig's file, not on the one in the new home.
    SettingsRig next;
    platform::UserDefaults reread(rig.file);
    Settings settings(reread, next.services(), next.device());
    settings.loadSettings();
    // Saved as false above, yet true again after the new load.
    EXPECT_TRUE(settings.getBoolForKey("launchedSuccessfully"));
    EXPECT_EQ(settings.bgColor(), 2);
    EXPECT_EQ(settings.exportBitrate(), 256);
    EXPECT_EQ(settings.compression(), 8);
    EXPECT_TRUE(settings.playheadPreview());
    EXPECT_TRUE(settings.mixdownSettingsForFreeze());
    // The flag did reach the file, so the false on the next line comes from loading, which does
    // not take it over.
    EXPECT_TRUE(reread.boolForKey("mixdownRealtime"));
    EXPECT_FALSE(settings.mixdownRealtime()) << "real-time mixdown lasts until the next start only";
    EXPECT_FALSE(settings.mixdownCompatibility());
    EXPECT_EQ(settings.defaultElastiqueMode(), 3);
    EXPECT_EQ(next.coloring.coloringStyle(), 2);
    EXPECT_EQ(settings.openedTrovaryFolders().count("Audio"), 1u);
    EXPECT_EQ(next.player.polyphony(), 64);
    EXPECT_FLOAT_EQ(next.metronome.gain(), 0.5f);
    EXPECT_EQ(next.metronome.countInBars(), 4);
    EXPECT_TRUE(next.metronome.preRoll());
    EXPECT_FALSE(next.keyboard.velocityEnabled());
    EXPECT_TRUE(next.recorder.largeRecBuffer());
    EXPECT_FLOAT_EQ(settings.getFloatForKey("IOBufferDuration"), 0.01f);
}

TEST(Settings, SettersPostOnlyOnAChange) {
    SettingsRig rig;
    Settings settings(rig.store, rig.services(), rig.device());
    NoticeLog log;
    // These arguments equal the values in force right after construction, so they are no change
    // and must stay silent.
    settings.setBgColor(1);
    settings.setLowQualityWaveforms(true);
    settings.setAudiobusPanelPosition(1);
    settings.setCompression(5);
    settings.setNoteColoringStyle(0);
    EXPECT_TRUE(log.names.empty());

    settings.setBgColor(0);
    settings.setLowQualityWaveforms(false);
    settings.setAudiobusPanelPosition(2);
    settings.setCompression(1);
    settings.setNoteColoringStyle(1);
    settings.setDefaultElastiqueMode(5);
    settings.setOpenedTrovaryFolders({});
    // Background, waveform quality, panel and note colouring each post the general notice first
    // and then their own; compression posts only the general one. Nothing follows
    // trackColorChanged, so the Elastique mode and the folder list post none of the watched names.
    const std::vector<std::string> expected = {
        "settingChanged",      "bgColorChanged", "settingChanged", "updateWaveformQuality", "settingChanged",
        "updateAudiobusPanel", "settingChanged", "settingChanged", "trackColorChanged"};
    EXPECT_EQ(log.names, expected);
    EXPECT_EQ(rig.store.integerForKey("bgColor"), 1) << "setters do not write the store";
}

TEST(Settings, DeviceTypesOfMachineNames) {
    struct Case {
        const char* name;
        int32_t type;
    } cases[] = {{"i386", 0},     {"iPhone1,2*", 2}, {"iPhone9,4", 12}, {"iPod7,1", 18},
                 {"iPad2,4", 20}, {"iPad2,5", 27},   {"iPad4,3", 24},   {"iPad6,12", 23},
                 {"iPad6,1", 33}, {"x86_64", 33},    {"iPad14,2", 32},  {"iPad2,1x", 33}};
    // Names are matched whole, not by prefix: "iPad6,12" is 23 while "iPad6,1" falls to 33, and
    // the extra letter in "iPad2,1x" also leads to 33. The star in "iPhone1,2*" is an ordinary
    // character of the name.
    for (const Case& c : cases)
        EXPECT_EQ(Settings::deviceTypeForMachineName(c.name), c.type) << c.name;
}

TEST(Settings, Md5TextDigests) {
    EXPECT_EQ(Settings::createMD5fromString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Settings::createMD5fromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Settings::createMD5fromString("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(Settings::createMD5fromString(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
}

} // namespace
} // namespace tonaro
