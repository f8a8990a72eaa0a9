// Exports and transfers that a kill at any moment cannot leave half done: a child process
// bundles a project, encodes FLAC or AAC or receives Wi-Fi uploads in a loop and is killed with
// SIGKILL at random moments; afterwards every file under its final name is whole, and what
// a new start finds of the rest is removed. TONARO_KILL_COUNT sets the kills per form (3).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/FlacDecoder.h"
#include "Model/File/WifiServer.h"
#include "platform/ExtAudioFile.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ServiceAnnouncer.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/File/KilledChild.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

// Tells the child which loop to run: KilledChild puts it in the child's environment and
// WorksUntilKilled compares its value with the names of the forms.
constexpr const char* kFormVariable = "TONARO_KILL_TRANSFER_FORM";
// Passed to the child as its gtest filter, so it must match the suite and test name of the child
// test below. With a filter that matches nothing the child ends without a step, and the parent's
// first wait fails.
constexpr const char* kChildTest = "DISABLED_KillSafeTransferChild.WorksUntilKilled";
constexpr int kDefaultKills = 3;
// Limits every wait for a step, not just the first, and also the start form. KilledChild stretches
// it by the load of the machine.
constexpr int kFirstStepTimeoutMs = 20000;
constexpr size_t kAudioBytes = 256 << 10;
constexpr uint32_t kFlacFrames = 100000;
constexpr size_t kUploadBytes = 1 << 20;
constexpr const char* kProjectName = "Song.tqp";

// A function and not a constant, so that documentsFolder() is asked at each call, after the
// fixture has made its TempHome, and not during static initialisation.
stdfs::path bundlePath() { return platform::documentsFolder() / "Mixdown" / "Song.zip"; }
stdfs::path flacTarget() { return platform::documentsFolder() / "Mixdown" / "Song.flac"; }
// Lies outside Mixdown because the FLAC and AAC checks take each visible file in that folder for a
// finished encoding; a WAV there would be reported as broken.
stdfs::path mixdownSource() { return platform::documentsFolder() / "Song.wav.source"; }
stdfs::path aacTarget() { return platform::documentsFolder() / "Mixdown" / "Song.m4a"; }
// One second at the 44100 Hz that encodeForever gives its WAV.
constexpr uint32_t kAacFrames = 44100;

/** Byte i of the audio and upload fixtures. */
uint8_t patternByte(size_t i) { return uint8_t((i * 131 + i / 977) & 0xFF); }

// The same size always gives the same bytes, so parent and child each build the content for
// themselves and need not pass it on. The i / 977 term shifts the sequence every 977 bytes;
// without it the content would repeat every 256 bytes, and a block written at the wrong offset
// could go unnoticed.
std::vector<uint8_t> pattern(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = patternByte(i);
    return data;
}

// ---- The child: works on one form until it is killed ----

void bundleForever() {
    // Each new child sets the project up again with the same content. A kill cannot fall into this
    // part, since the parent waits for two completed steps first.
    FileManager files;
    files.createProjectFolderStructure(kProjectName);
    testing::writeAll(files.getProjectFilePath(kProjectName), std::vector<uint8_t>(8, 0));
    for (const char* take : {"Take 1.wav", "Take 2.wav"})
        testing::writeAll(files.getProjectAudioPath(kProjectName) / take, pattern(kAudioBytes));
    stdfs::create_directories(bundlePath().parent_path());
    for (;;) {
        // Leaving the process closes the pipe, so the parent's waitForStep reads end of file and
        // the test fails at once instead of after the timeout. _Exit also skips destructors and
        // gtest's own ending.
        if (!files.zipProject(kProjectName, bundlePath())) std::_Exit(2);
        testing::KilledChild::report();
    }
}

/** Encodes a WAV of `frames` into the Mixdown folder again and again; `encode` answers the
    path written, empty on failure. */
void encodeForever(uint32_t frames, const std::function<stdfs::path(AudioFileConverter&)>& encode) {
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    stdfs::create_directories(flacTarget().parent_path());
    // Written by the first child only; later ones encode the same source, which the parent also
    // reads for its comparison. The first report comes after this line, so no kill can leave a
    // partial WAV here.
    if (!stdfs::exists(mixdownSource())) testing::writeFixtureWav(mixdownSource(), 44100, 2, frames);
    AudioFileConverter converter([] { return -1.0; });
    for (;;) {
        const stdfs::path written = encode(converter);
        if (written.empty()) std::_Exit(2);
        testing::KilledChild::report();
        // The next run takes the same name again; the kill may fall between the two.
        std::error_code ec;
        // The error_code overload does not throw, so a failed removal does not end the loop.
        // Because of this removal the parent may find no finished file at all, which its checks
        // accept.
        stdfs::remove(written, ec);
    }
}

/** Sends the request on a new loopback connection; the whole response. */
std::string roundTrip(uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    // Any failure, a short send included, leaves the response empty, and both callers treat that
    // as an error. MSG_NOSIGNAL turns a connection closed by the server into an error return
    // instead of a SIGPIPE.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[4096];
        // Reads until the peer closes, not up to a Content-Length, so each request has to carry
        // Connection: close or this loop would go on waiting.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            response.append(buffer, size_t(n));
    }
    ::close(fd);
    return response;
}

// Lets the server start without announcing anything on the network.
class SilentAnnouncer final : public platform::ServiceAnnouncer {
public:
    void announce(const std::string&, const std::string&, const std::string&, uint16_t) override {}
    void withdraw() override {}
};

// Logs in once for the cookie, builds one multipart request and posts it over and over. Server and
// client share this process, so a kill stops both in the middle of a transfer.
void uploadForever() {
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    // The handler does nothing: the parent looks for uploads directly in Documents, and sorting is
    // left to the start form.
    files.setAutoSortHandlerForTesting([] {});
    platform::ServiceAnnouncer::setFactoryForTesting([] { return std::make_unique<SilentAnnouncer>(); });
    WifiServer server;
    // Port 0 lets the system choose a free port, so the number is read from the server only after
    // start().
    server.setPortForTesting(0);
    server.setWifiCheckForTesting([] { return true; });
    server.start();
    if (!server.enabled()) std::_Exit(2);
    const uint16_t port = server.port();
    const std::string login = roundTrip(
        port, "GET /?code=" + server.accessCode() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const size_t cookieAt = login.find("tonaro_access=");
    if (cookieAt == std::string::npos) std::_Exit(2);
    // Keeps name and value up to the first semicolon: "tonaro_access=abc; Path=/" becomes
    // "tonaro_access=abc", the form a Cookie header needs.
    const std::string cookie = login.substr(cookieAt, login.find(';', cookieAt) - cookieAt);
    const std::vector<uint8_t> content = pattern(kUploadBytes);
    // The form token goes in a part of its own ahead of the file. Each delimiter is the boundary
    // of the Content-Type header with two dashes before it, and the last has two more after it.
    const std::string body = "--b0undary\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" +
                             server.formToken() +
                             "\r\n--b0undary\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"Take.wav\"\r\nContent-Type: audio/wav\r\n\r\n" +
                             std::string(content.begin(), content.end()) + "\r\n--b0undary--\r\n";
    // Content-Length counts the whole body, with part headers and closing delimiter, not only the
    // 1 MiB of the file.
    const std::string request = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
                                "\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=b0undary"
                                "\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    for (;;) {
        if (!roundTrip(port, request).starts_with("HTTP/1.1 200")) std::_Exit(2);
        testing::KilledChild::report();
    }
}

/** A new start: the file manager is made (its clean-up), then Documents is sorted. */
void startAndSort() {
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    files.autoSortFilesInDocumentsDir();
    // Reported only after the sort has returned, so startAgain can limit its wait with waitForStep
    // before it collects the exit status.
    testing::KilledChild::report();
    std::_Exit(0);
}

// Disabled so that an ordinary run passes it over; KilledChild adds the flag that runs it. None of
// the forms returns, so the last line is reached only for an unknown name and ends the child
// without a step.
TEST(DISABLED_KillSafeTransferChild, WorksUntilKilled) {
    const char* form = std::getenv(kFormVariable);
    if (!form) GTEST_SKIP() << "run by KillSafeTransferTest";
    const std::string name = form;
    if (name == "bundle") bundleForever();
    if (name == "flac")
        encodeForever(kFlacFrames, [](AudioFileConverter& converter) {
            // An empty optional becomes an empty path, which encodeForever takes as failure.
            return converter.convertWavToFlac(mixdownSource(), flacTarget(), 5).value_or(stdfs::path());
        });
    if (name == "aac")
        encodeForever(kAacFrames, [](AudioFileConverter& converter) {
            return converter.convertWavToAAC(mixdownSource(), aacTarget(), 128000);
        });
    if (name == "upload") uploadForever();
    if (name == "start") startAndSort();
    std::_Exit(3);
}

// ---- The parent: starts, kills and checks ----

/** Hidden temporary files ("." + name + ".XXXXXX") anywhere below the folder. */
std::vector<std::string> temporariesBelow(const stdfs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The shortest match has nine characters, such as ".a.XXXXXX"; the size test also keeps
        // size() - 7 from wrapping around. In ".Song.zip.a1B2c3", 16 characters long, index 9 is
        // the dot before the suffix. The six suffix characters themselves are not looked at.
        if (entry.is_regular_file() && name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.')
            found.push_back(entry.path().string());
    }
    return found;
}

class KillSafeTransferTest : public ::testing::Test {
protected:
    void killWhileWorking(const std::string& form, const std::function<std::string()>& brokenFile) {
        testing::killAtRandomMoments(kChildTest, kFormVariable, form, testing::killCountOr(kDefaultKills),
                                     kFirstStepTimeoutMs, brokenFile);
    }
    /** Runs the next start's clean-up and sort in a process of its own. */
    void startAgain() {
        // A separate process makes this a real new start, with nothing in memory from the parent's
        // own FileManager. A failed ASSERT leaves only this helper; the calling test goes on.
        testing::KilledChild child(kChildTest, kFormVariable, "start");
        ASSERT_TRUE(child.waitForStep(kFirstStepTimeoutMs)) << "the next start's clean-up and sort did not end";
        EXPECT_EQ(child.wait(), 0);
    }

    // Must stay ahead of docs: members are initialised in order of declaration, and
    // documentsFolder() has to be asked when the temporary home exists.
    testing::TempHome home;
    stdfs::path docs = platform::documentsFolder();
};

TEST_F(KillSafeTransferTest, ProjectBundleExport) {
    FileManager files;
    // The bundle keeps one name and is never removed by the child, so after the two completed
    // steps it must exist. A bundle that cannot be opened therefore counts as broken, unlike an
    // empty folder in the encoding tests.
    killWhileWorking("bundle", [&files] {
        const stdfs::path dest = platform::temporaryFolder() / "unpacked";
        // Without this, takes unpacked after an earlier kill could hide that the present bundle
        // lacks them.
        stdfs::remove_all(dest);
        if (files.unzipFile(bundlePath(), dest, false, false) != FileManager::kZipOK) return bundlePath().string();
        for (const char* take : {"Take 1.wav", "Take 2.wav"})
            if (testing::readAll(dest / take) != pattern(kAudioBytes)) return (dest / take).string();
        return std::string();
    });
    // Holds however many kills there were: leftovers must not pile up, because each new child
    // makes a FileManager, whose clean-up takes away what the kill before left.
    EXPECT_LE(temporariesBelow(bundlePath().parent_path()).size(), 1u);
    startAgain();
    EXPECT_EQ(temporariesBelow(docs), std::vector<std::string>());
}

TEST_F(KillSafeTransferTest, FlacEncoding) {
    killWhileWorking("flac", [] {
        // FLAC is lossless, so the decoded samples must equal the source byte for byte; a file cut
        // short fails either to decode or to compare.
        const std::vector<uint8_t> expected = testing::readWav(mixdownSource()).data;
        for (const auto& entry : stdfs::directory_iterator(flacTarget().parent_path())) {
            const stdfs::path file = entry.path();
            // Hidden files are the temporaries a kill may leave. They are allowed here and must be
            // gone only after startAgain.
            if (file.filename().string().starts_with(".")) continue;
            const stdfs::path decoded = platform::temporaryFolder() / "decoded.wav";
            if (FlacDecoder::convert(file, decoded) != 0 || testing::readWav(decoded).data != expected)
                return file.string();
        }
        return std::string();
    });
    startAgain();
    EXPECT_EQ(temporariesBelow(docs), std::vector<std::string>());
}

TEST_F(KillSafeTransferTest, AacEncoding) {
    killWhileWorking("aac", [] {
        for (const auto& entry : stdfs::directory_iterator(aacTarget().parent_path())) {
            const stdfs::path file = entry.path();
            if (file.filename().string().starts_with(".")) continue;
            platform::OSStatus status;
            // AAC is lossy, so only the length is compared: 42052 to 46148 frames pass. A file
            // that does not open counts as broken.
            const auto m4a = platform::ExtAudioFile::open(file, status);
            // The whole second, give or take the encoder's priming and padding.
            if (!m4a || std::abs(double(m4a->fileLengthFrames()) - kAacFrames) > 2048) return file.string();
        }
        return std::string();
    });
    startAgain();
    EXPECT_EQ(temporariesBelow(docs), std::vector<std::string>());
}

TEST_F(KillSafeTransferTest, TheNextStartRemovesTheLeftoversOfSampleEditsConversionsSettingsAndPresets) {
    const stdfs::path user = docs / "Audio" / "User";
    const stdfs::path takes = docs / "Projects" / kProjectName / "Audio";
    stdfs::create_directories(user);
    stdfs::create_directories(takes);
    // Settings and presets leave theirs in Library.
    const stdfs::path presets = platform::libraryFolder() / "Presets" / "Settings";
    const stdfs::path preferences = platform::preferencesFolder();
    stdfs::create_directories(presets);
    stdfs::create_directories(preferences);
    // Made by hand, with no kill: each name is a dot, the target's name, ".tonaro." and six
    // characters, one for each folder the clean-up has to cover.
    const std::vector<stdfs::path> leftovers = {
        user / ".Take.wav.tonaro.0a1b2c", takes / ".Take 1.wav.tonaro.Q1w2E3",
        presets / ".Synth Startup Preset.xps.tonaro.a1B2c3", preferences / ".settings.plist.tonaro.Zz09yx"};
    // A user's hidden files of like names, among them the forms these writers once had.
    const std::vector<stdfs::path> kept = {user / ".Take.cache",
                                           user / "Take.0123456789abcdef.tmp",
                                           user / ".Take.0123.tmp",
                                           user / ".Take.0123456789abcdef.tmp",
                                           takes / ".Take 1.wav.converting",
                                           presets / "Synth Startup Preset.xps",
                                           presets / ".Synth Startup Preset.xps.a1B2"};
    for (const stdfs::path& file : leftovers) testing::writeAll(file, pattern(64));
    for (const stdfs::path& file : kept) testing::writeAll(file, pattern(64));
    startAgain();
    for (const stdfs::path& file : leftovers) EXPECT_FALSE(stdfs::exists(file)) << file;
    for (const stdfs::path& file : kept) EXPECT_TRUE(stdfs::exists(file)) << file;
}

TEST_F(KillSafeTransferTest, WifiUploadsThenTheNextStartsSort) {
    const std::vector<uint8_t> expected = pattern(kUploadBytes);
    // Names the first visible file that differs from the upload. It does not go into subfolders,
    // so after the sort it is called again for Audio/User.
    const auto wholeFilesIn = [&expected](const stdfs::path& folder) {
        for (const auto& entry : stdfs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.starts_with(".")) continue;
            if (testing::readAll(entry.path()) != expected) return entry.path().string();
        }
        return std::string();
    };
    // Each round clears what the rounds before left but one whole upload and the last kill's
    // temporaries, so that a check reads no more as the kills add up.
    std::vector<std::string> earlierTemporaries;
    killWhileWorking("upload", [&] {
        const std::string broken = wholeFilesIn(docs);
        if (!broken.empty()) return broken;
        bool keptOne = false;
        for (const auto& entry : stdfs::directory_iterator(docs)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
            // The one upload kept gives the sort something to move after the last kill, which the
            // final check for a non-empty folder needs.
            if (keptOne) stdfs::remove(entry.path());
            keptOne = true;
        }
        // These are a round old; the newest stay, so that the last start has leftovers to remove.
        // Removing a path that a new child has already cleaned away only returns false.
        for (const std::string& temporary : earlierTemporaries) stdfs::remove(temporary);
        earlierTemporaries = temporariesBelow(docs);
        return std::string();
    });
    startAgain();
    EXPECT_EQ(temporariesBelow(docs), std::vector<std::string>());
    EXPECT_EQ(wholeFilesIn(docs / "Audio" / "User"), "");
    // Without this the check above would also pass if the sort had moved nothing.
    EXPECT_FALSE(stdfs::is_empty(docs / "Audio" / "User"));
}

} // namespace
} // namespace tonaro
