// The share panel: the actions each kind of file allows, projects zipped before they leave
// when they hold audio, the mail size limit, the attachment types, conversions before the
// copy/paste peer, empty WAV files refused, zips into "Shared Projects" under free names,
// and the sharing client set up once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "View/Trovary/ShareView.h"
#include "platform/AppExchange.h"
#include "platform/SharingClient.h"
#include "platform/SystemUI.h"
#include "tests/View/Trovary/TrovaryPanelsTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Adds project building and path switching to the panel rig. The panel reference is bound after
// the base class is built, so browser() is ready for it.
struct ShareRig : test::PanelRig {
    ShareView& panel = browser().sharePopup();

    /** A project folder "name.tqp" whose file lists no instruments; with a take when asked. */
    fs::path project(const std::string& name, bool withAudio) {
        // The name stands for a folder, but the path returned is that of the project file inside
        // it, which is what the panel is given.
        const std::string folder = name + ".tqp";
        files.createProjectFolderStructure(folder);
        const fs::path file = files.getProjectFilePath(folder);
        testing::writeFileBytes(file, std::vector<uint8_t>(8, 0));
        // The take lies in the project's own audio folder; this is what makes the panel zip the
        // project instead of sending the bare file.
        if (withAudio) writeWav(files.getProjectAudioPath(folder) / "Take.wav");
        return file;
    }
    void share(const fs::path& path) {
        // The path goes in before update, which brings the buttons and the text in line with it;
        // tests read the states right after this call.
        panel.setPath(path.string());
        panel.update();
    }
};

// Each case shares one path and compares all six button states at once, so an action wrongly
// allowed shows up as well as one wrongly denied.
TEST(ShareView, TheFileKindDecidesTheActions) {
    ShareRig rig;
    // Both peers must be installed for this table: without them AudioCopy and AudioShare are
    // disabled even for audio files.
    test::Installed<platform::CopyPasteClient, platform::RecordingCopyPasteClient> copy;
    test::Installed<platform::AudioShareClient, platform::RecordingAudioShareClient> audioShare;
    // A button that can be pressed rests in kBtnOff, so "on" in the table means available, not
    // lit.
    constexpr uint16_t on = TrovaryPanel::kBtnOff, off = TrovaryPanel::kBtnDisabled;
    struct Case {
        fs::path path;
        std::vector<uint16_t> states; // Email, AudioCopy, AudioShare, SoundCloud, ZIP, More
    };
    // Only the project is written to disk by this test; the other entries are bare paths, so the
    // kind is told from the path and not from content. ZIP is open to the project alone, and an
    // effect preset allows nothing.
    const Case cases[] = {
        {rig.files.mixdownDir() / "Song.wav", {on, on, on, on, off, on}},
        {rig.files.audioDir() / "User" / "Loop.flac", {on, on, on, on, off, on}},
        {rig.files.midiDir() / "User" / "Riff.mid", {on, off, off, off, off, on}},
        {rig.files.deruRidarevUserDir() / "Kit.tqi", {on, off, off, off, off, on}},
        {rig.files.synthelleDir() / "User" / "Lead.kmxpreset", {on, off, off, off, off, on}},
        {rig.project("Tune", false), {on, off, off, off, on, on}},
        {rig.files.effectDir() / "Delay" / "Slap.tqpreset", {off, off, off, off, off, off}},
    };
    for (const Case& c : cases) {
        rig.share(c.path);
        const std::vector<uint16_t> states = {rig.panel.btnEmail()->state(),      rig.panel.btnAudioCopy()->state(),
                                              rig.panel.btnAudioShare()->state(), rig.panel.btnSoundCloud()->state(),
                                              rig.panel.btnZip()->state(),        rig.panel.btnMore()->state()};
        EXPECT_EQ(states, c.states) << c.path;
    }
    // The preset was the last case, so its name must still be shown although every action is
    // closed to it.
    EXPECT_NE(rig.panel.textLabel()->getText().find("Slap.tqpreset"), std::string::npos);
}

// No peer is installed here, in contrast to the table above. SoundCloud does not depend on them
// and stays available.
TEST(ShareView, WithoutPeersTheCopyAndSharingButtonsAreInactiveForAudioToo) {
    ShareRig rig;
    rig.share(rig.files.mixdownDir() / "Song.wav");
    EXPECT_EQ(rig.panel.btnAudioCopy()->state(), TrovaryPanel::kBtnDisabled);
    EXPECT_EQ(rig.panel.btnAudioShare()->state(), TrovaryPanel::kBtnDisabled);
    EXPECT_EQ(rig.panel.btnSoundCloud()->state(), TrovaryPanel::kBtnOff);
}

// mimeTypeOf needs no panel. Project and instrument files have no type of their own and fall back
// to the general binary one.
TEST(ShareView, AttachmentTypesFollowTheFileType) {
    const std::pair<int32_t, const char*> cases[] = {
        {FileManager::kWav, "audio/wav"},  {FileManager::kMidi, "audio/midi"},     {FileManager::kM4a, "audio/aac"},
        {FileManager::kMp3, "audio/mpeg"}, {FileManager::kOgg, "audio/ogg"},       {FileManager::kFlac, "audio/flac"},
        {FileManager::kZip, "application/zip"}, {FileManager::kProjectFile, "application/octet-stream"},
        {FileManager::kInstrFile, "application/octet-stream"}};
    for (const auto& [type, mime] : cases)
        EXPECT_EQ(ShareView::mimeTypeOf(type), mime) << type;
}

TEST(ShareView, AProjectLeavesByMailBareWithoutAudioAndZippedWithIt) {
    ShareRig rig;
    test::Installed<platform::MailComposer, platform::RecordingMailComposer> mail;
    // The panel is shown first, so that finding it hidden after the mails means that sending
    // closed it.
    rig.show(rig.panel);
    const fs::path bare = rig.project("Bare", false), full = rig.project("Full", true);
    rig.share(bare);
    rig.panel.emailBtnTouched();
    rig.share(full);
    rig.panel.emailBtnTouched();
    const std::vector<platform::MailMessage> sent = mail.fake.messages();
    ASSERT_EQ(sent.size(), 2u);
    // Without audio the project file itself is attached from its place, with no copy and no zip.
    EXPECT_EQ(sent[0].attachment, bare);
    EXPECT_EQ(sent[0].mimeType, "application/octet-stream");
    // The zip is made in the temporary folder and not beside the project, and its name replaces
    // the project's in the attachment and the subject.
    EXPECT_EQ(sent[1].attachment, rig.files.tempDir() / "Full.zip");
    EXPECT_EQ(sent[1].attachmentName, "Full.zip");
    EXPECT_EQ(sent[1].mimeType, "application/zip");
    EXPECT_EQ(sent[1].subject, "Tonaro: Full.zip");
    EXPECT_EQ(sent[1].body, "This file was sent with Tonaro.");
    // The composer reads the attachment after the panel has handed it over, so closing the panel
    // must not remove the zip.
    EXPECT_TRUE(fs::exists(rig.files.tempDir() / "Full.zip"));
    EXPECT_FALSE(rig.panel.visible());
    // A single "Compressing" for two mails: only the project with audio was zipped.
    EXPECT_EQ(rig.shownTitles(), std::vector<std::string>{"Compressing"});
    // An error from the composer is told.
    mail.fake.finish(std::string("no network"));
    EXPECT_EQ(rig.shownTitles().back(), "Error");
    EXPECT_NE(rig.lastShown()->text().find("no network"), std::string::npos);
}

// The limit applies to what is sent, not to the original. Both files are 25 MB, and only the one
// that stays above 20 MB as a zip is refused.
TEST(ShareView, MailTakesAtMostTwentyMegabytesAfterZippingAndSaysSoInWholeNumbers) {
    ShareRig rig;
    test::Installed<platform::MailComposer, platform::RecordingMailComposer> mail;
    const fs::path quiet = rig.files.mixdownDir() / "Quiet.wav", noisy = rig.files.mixdownDir() / "Noisy.wav";
    // 25u << 20 is 26214400 bytes, well over the limit before zipping.
    rig.write(quiet, 25u << 20); // squeezes well
    {
        // The fixed seed gives the same bytes in each run, and random bytes hardly compress, so
        // the zip stays at about 25 MB.
        std::mt19937 random(7);
        std::string bytes(25u << 20, '\0');
        for (char& b : bytes)
            b = char(random());
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before it is shared.
        std::ofstream(noisy, std::ios::binary) << bytes;
    }
    rig.share(quiet);
    rig.panel.emailBtnTouched();
    ASSERT_EQ(mail.fake.messages().size(), 1u);
    EXPECT_EQ(mail.fake.messages()[0].attachment, rig.files.tempDir() / "Quiet.zip");
    rig.share(noisy);
    rig.panel.emailBtnTouched();
    // The count is still the one from Quiet.zip: the noisy file never reached the composer.
    EXPECT_EQ(mail.fake.messages().size(), 1u);
    EXPECT_EQ(rig.shownTitles().back(), "Email size exceeded");
    // The size told is that of the zip, rounded to a whole number, so the few bytes the archive
    // adds do not show.
    EXPECT_EQ(rig.lastShown()->text(), "Files larger than 20 MB cannot be sent by email.\nNoisy.zip is 25 MB.");
    // Without an account mail is not available.
    mail.fake.canSend = false;
    rig.share(rig.files.midiDir() / "User" / "Small.mid");
    rig.write(rig.files.midiDir() / "User" / "Small.mid");
    rig.panel.emailBtnTouched();
    EXPECT_EQ(rig.shownTitles().back(), "Email not available");
}

TEST(ShareView, TheCopyPeerGetsTheRateItNeedsAndAnEmptyWavIsRefused) {
    ShareRig rig;
    test::Installed<platform::CopyPasteClient, platform::RecordingCopyPasteClient> copy;
    const fs::path plain = rig.files.mixdownDir() / "Plain.wav", fast = rig.files.mixdownDir() / "Fast.wav",
                   empty = rig.files.mixdownDir() / "Empty.wav";
    testing::writeSilentWav(plain, 44100);
    {
        // The header announces 9600 data bytes: 4800 samples of 16 bits, or 0.1 s at 48 kHz. The
        // resize then adds exactly that many, so header and content agree.
        std::vector<uint8_t> b = testing::monoWavHeader(48000, 16, 9600);
        b.resize(b.size() + 9600, 0);
        testing::writeFileBytes(fast, b);
    }
    testing::writeSilentWav(empty, 0);
    // The empty file comes last, so its error is the last popup when the titles are checked.
    for (const fs::path& p : {plain, fast, empty}) {
        rig.share(p);
        rig.panel.audioCopyBtnTouched();
    }
    const std::vector<fs::path> copied = copy.fake.copied();
    // Three files were tried and two arrived; the empty one was stopped before the peer was
    // called.
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], plain) << "44.1 kHz 16-bit goes as it is";
    // The 48 kHz file goes as a converted copy of the same name in the temporary folder, so the
    // peer does not get the path in the mixdown folder.
    EXPECT_EQ(copied[1], rig.files.tempDir() / "Fast.wav");
    float rate = 0, bits = 0;
    uint8_t channels = 0;
    // The rate is read back from the copy itself through the reference parameters, because the
    // file's name and place say nothing about its content.
    AudioFileConverter::sharedInstance().getSampleRate(rate, bits, channels, copied[1]);
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(rig.shownTitles().back(), "Audio file error");
    EXPECT_EQ(rig.lastShown()->text(), "The file \"Empty.wav\" has no data.");
}

TEST(ShareView, TheSharingClientIsSetUpOnceAndAnEmptyWavIsNotUploaded) {
    ShareRig rig;
    test::Installed<platform::SharingClient, platform::RecordingSharingClient> client;
    const fs::path flac = rig.write(rig.files.mixdownDir() / "Song.flac"), empty = rig.files.mixdownDir() / "Empty.wav";
    testing::writeSilentWav(empty, 0);
    rig.share(flac);
    // Two uploads of the same file must give two shares but only one configuration.
    rig.panel.soundCloudBtnTouched();
    rig.panel.soundCloudBtnTouched();
    rig.share(empty);
    rig.panel.soundCloudBtnTouched();
    // Called directly with a path that does not exist; like the empty WAV it must add no share, so
    // the count below stays at two.
    rig.panel.soundCloudUpload((rig.files.mixdownDir() / "Missing.m4a").string());
    EXPECT_EQ(client.fake.configurations(), std::vector<std::string>{" tonaro://soundcloud/callback"})
        << "once, with the build's public id (none here) and no secret";
    ASSERT_EQ(client.fake.shares().size(), 2u);
    EXPECT_EQ(client.fake.shares()[0].file, flac);
    // The title is the file's name without its extension.
    EXPECT_EQ(client.fake.shares()[0].title, "Song");
    EXPECT_EQ(rig.shownTitles().back(), "Audio file error");
}

// The same project is zipped three times. Each round finds the earlier zips in place and takes the
// next number, so none is overwritten.
TEST(ShareView, ZippedProjectsTakeFreeNamesInSharedProjects) {
    ShareRig rig;
    const fs::path file = rig.project("Tune", true);
    for (int i = 0; i < 3; ++i) {
        rig.share(file);
        rig.panel.zipBtnTouched();
    }
    const fs::path shared = rig.files.documentsDir() / ShareView::kSharedProjectsFolder;
    for (const char* name : {"Tune.zip", "Tune (1).zip", "Tune (2).zip"})
        EXPECT_TRUE(fs::exists(shared / name)) << name;
    EXPECT_EQ(rig.shownTitles().back(), "Project Shared");
    // The message names the file as saved, "Tune (2).zip" for the third round, and not the name
    // first tried.
    EXPECT_EQ(rig.lastShown()->text(),
              "Tune (2).zip\nwas saved into the \"Shared Projects\" folder\nto be accessed by iTunes File Sharing.");
}

// Like mail, the menu gets a zip when there is audio, but a bare project goes as a copy in the
// temporary folder instead of the original file.
TEST(ShareView, TheOpenInMenuGetsACopyOfABareProjectAndTheZipOfOneWithAudio) {
    ShareRig rig;
    test::Installed<platform::OpenInMenu, platform::RecordingOpenInMenu> menu;
    rig.show(rig.panel);
    rig.share(rig.project("Bare", false));
    rig.panel.moreBtnTouched();
    rig.share(rig.project("Full", true));
    rig.panel.moreBtnTouched();
    const std::vector<platform::RecordingOpenInMenu::Presented> shown = menu.fake.presented();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].file, rig.files.tempDir() / "Bare.tqp");
    EXPECT_EQ(shown[1].file, rig.files.tempDir() / "Full.zip");
    // The panel stays open while the menu is up, unlike with mail, and closes only when the menu
    // is dismissed.
    EXPECT_TRUE(rig.panel.visible());
    menu.fake.dismiss();
    EXPECT_FALSE(rig.panel.visible());
}

} // namespace
} // namespace tonaro
