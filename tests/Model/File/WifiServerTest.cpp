// The Wi-Fi file server over loopback, driven by curl as a browser would post its forms:
// the access code, pages, downloads, uploads, search and deletion with their refusals.

#include "Model/File/WifiServer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Model/File/FileManager.h"
#include "Model/File/MyHTTPConnection.h"
#include "platform/Md5.h"
#include "platform/ServiceAnnouncer.h"
#include "tests/support/Shell.h"
#include "tests/Model/ViewModels/RecordingPopupPresenter.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::shellQuoted;

// Runs a real WifiServer on loopback in a temporary home, sends it requests with curl and checks
// both the answers and the files on disk. SetUp() trades the access code for a session cookie kept
// in `jar`; get() sends that cookie, post() adds the Referer and form token, and upload() builds
// on post(). Hooks replace the sort, the free space, the Wi-Fi check and the announcer, so a test
// can count sorts or choose the free space. The server works on its own threads, so values shared
// with it are atomic and late effects are polled for.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A missing file reads as an empty string, so comparing it with the expected text fails without a
// separate existence check.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/** The names in the folder, hidden ones too. */
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    // Folders are skipped, so tests can ask whether an upload left a file behind even when
    // Documents has subfolders.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Takes the place of the platform's announcer, so a test run does not advertise its server on the
// network.
class NoAnnouncer final : public platform::ServiceAnnouncer {
public:
    void announce(const std::string&, const std::string&, const std::string&, uint16_t) override {}
    void withdraw() override {}
};

class WifiServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileManager::setSharedInstanceForTesting(&files);
        files.setAutoSortHandlerForTesting([this] { ++sorts; });
        // Set before the server's threads start: a test changes the free space it answers.
        files.setAvailableDiskMbForTesting([this] {
            // The value is loaded once, so the NaN test and the returned number agree even if the
            // test thread stores a new value in between.
            const float mb = freeDiskMb.load();
            return std::isnan(mb) ? FileManager::getAvailableDiskMB() : mb;
        });
        previousPresenter = PopupPresenter::install(&popups);
        platform::ServiceAnnouncer::setFactoryForTesting([] { return std::make_unique<NoAnnouncer>(); });
        // Port 0 lets the system pick a free port. The real number is known after start(), which
        // is why url() asks the server for it each time.
        server.setPortForTesting(0);
        server.setWifiCheckForTesting([] { return true; });
        server.start();
        ASSERT_TRUE(server.enabled());
        jar = (home.path() / "cookies").string();
        // Logs in once for the whole test. The right code answers with a redirect, 303, and `-c`
        // makes curl write the session cookie to the jar that later requests send.
        ASSERT_EQ(get("/?code=" + server.accessCode(), "-c " + shellQuoted(jar)).substr(0, 3), "303");
    }
    // The server stops first, because its threads may still call the file manager, the popups and
    // the hooks that are taken away or destroyed after it.
    void TearDown() override {
        server.stop();
        platform::ServiceAnnouncer::setFactoryForTesting({});
        PopupPresenter::install(previousPresenter); // later suites of the process get their popups
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    /** "status body"; with the session cookie unless `options` say otherwise. */
    std::string get(const std::string& path, const std::string& options = "") const {
        // Any options replace the cookie rather than add to it. A caller that passes options and
        // still wants the session must name the jar itself, as post() does.
        const std::string cookies = options.empty() ? "-b " + shellQuoted(jar) : options;
        // `--path-as-is` keeps curl from resolving "/../" itself, so such paths reach the server
        // unchanged. `-w` appends a newline and the status code after the body.
        const std::string out =
            runCommand("curl -s --path-as-is -w '\\n%{http_code}' " + cookies + " " + shellQuoted(url(path)));
        // The last newline is the one `-w` wrote, whatever the body holds: the output "a\nb\n200"
        // becomes "200 a\nb".
        const size_t split = out.rfind('\n');
        return out.substr(split + 1) + " " + out.substr(0, split);
    }
    /** Posts a multipart form from the page of `folder` (its Referer); "status body". */
    std::string post(const std::string& folder, const std::vector<std::string>& fields,
                     bool withToken = true) const {
        // The token goes first, ahead of any file part. With `withToken` false a caller can leave
        // it out or put a forged one in `fields`.
        std::string form = withToken ? "-F " + shellQuoted("token=" + server.formToken()) : std::string();
        for (const std::string& field : fields)
            form += " -F " + shellQuoted(field);
        // The `-F` options turn the request into a multipart POST, so get() serves for both
        // methods and its status and body format stays the same.
        return get(folder,
                   "-b " + shellQuoted(jar) + " -H " + shellQuoted("Referer: " + url(folder)) + " " + form);
    }
    std::string upload(const std::string& folder, const std::string& name, const std::string& content,
                       bool withToken = true) const {
        // One source file is overwritten for each upload. The name the server sees comes from
        // curl's `filename=`, so `name` may be something that could not be a local file, such as
        // "..".
        const fs::path source = home.path() / "upload-source";
        writeText(source, content);
        return post(folder, {"file=@" + source.string() + ";filename=" + name}, withToken);
    }
    /** The page's checkbox field of an entry of the folder. */
    std::string checkbox(const fs::path& folder, const std::string& name) const {
        const auto entries = MyHTTPConnection::listFolder(folder);
        // Numbering starts at 1 in the root and at 2 in a subfolder, whose page has a ".." row
        // first. The third entry, i = 2, is therefore f_3 in the root and f_4 elsewhere.
        const int first = folder == docs ? 1 : 2;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return "f_" + std::to_string(int(i) + first) + "=" +
                       MyHTTPConnection::createMD5fromString(name);
        // No entry has the number 0, so a name missing from the folder gives a field that selects
        // nothing.
        return "f_0=none";
    }
    void waitForSorts(int expected) const {
        // Waits up to 500 times 5 ms, 2.5 seconds, and reports nothing when the time runs out; the
        // caller checks `sorts` afterwards.
        for (int i = 0; i < 500 && sorts < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The order of the members matters. The temporary home must exist before the file manager
    // looks for its folders, `docs` is read from `files`, and the server, declared after what its
    // hooks use, is destroyed before it.
    testing::TempHome home;
    FileManager files;
    fs::path docs = files.documentsDir();
    std::atomic<int> sorts = 0;
    std::atomic<float> freeDiskMb{std::numeric_limits<float>::quiet_NaN()}; // NaN: the disk's own
    testing::RecordingPopupPresenter popups;
    PopupPresenter* previousPresenter = nullptr;
    WifiServer server;
    std::string jar;
};

TEST_F(WifiServerTest, EveryRequestNeedsTheCodeOfThisStartThenItsCookie) {
    writeText(docs / "Song.wav", "audio");
    // A header of no meaning makes the options non-empty, so get() leaves the session cookie out.
    const std::string noCookie = "-H 'X-None: 1'";
    EXPECT_EQ(get("/Song.wav", noCookie).substr(0, 3), "401");
    EXPECT_EQ(get("/Song.wav?code=WRONG123", noCookie).substr(0, 3), "401");
    // The refusal's page carries the form for the code, so a browser without a session can log in
    // from there.
    EXPECT_NE(get("/", noCookie).find("name=\"code\""), std::string::npos);
    EXPECT_EQ(get("/Song.wav"), "200 audio");

    // `-D -` prints the response headers and the body is dropped. The redirect leads back to the
    // requested file, here /Song.wav.
    const std::string headers =
        runCommand("curl -s -D - -o /dev/null " + shellQuoted(url("/Song.wav?code=" + server.accessCode())));
    EXPECT_NE(headers.find("HTTP/1.1 303"), std::string::npos);
    EXPECT_NE(headers.find("Location: /Song.wav"), std::string::npos);
    EXPECT_NE(headers.find("HttpOnly; SameSite=Strict"), std::string::npos);
    std::string lowerCode = server.accessCode();
    // The code is accepted in lower case as well. The cast is needed because std::tolower is
    // undefined for negative char values.
    for (char& c : lowerCode)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(get("/?code=" + lowerCode, noCookie).substr(0, 3), "303");
    EXPECT_EQ(server.accessCode().size(), 8u);

    // An upload without the cookie creates nothing.
    const fs::path source = home.path() / "x.wav";
    writeText(source, "x");
    // The form token is the right one here, so the missing cookie alone must be enough to stop the
    // upload.
    runCommand("curl -s -o /dev/null -F " + shellQuoted("token=" + server.formToken()) + " -F " +
               shellQuoted("file=@" + source.string()) + " " + shellQuoted(url("/")));
    EXPECT_FALSE(fs::exists(docs / "x.wav"));

    // A new start has a new code; the old cookie no longer opens anything.
    const std::string oldCode = server.accessCode();
    server.stop();
    server.start();
    EXPECT_NE(server.accessCode(), oldCode);
    // The jar still holds the cookie from SetUp(), and get() sends it to the restarted server.
    EXPECT_EQ(get("/Song.wav").substr(0, 3), "401");
}

TEST_F(WifiServerTest, PeersOutsideTheLocalNetworkAreRefused) {
    // The server is stopped while the check is replaced, so no server thread can be reading it.
    server.stop();
    server.setPeerCheckForTesting([](const std::string&) { return false; });
    server.start();
    // The code is right, yet the answer is 403 and not 303: the peer's address decides before the
    // code does. The newline at the end belongs to the body, as get() cuts off the one curl added.
    EXPECT_EQ(get("/?code=" + server.accessCode(), "-H 'X-None: 1'"), "403 Forbidden\n");
    // The setup view's address: an interface address, else the host's name.
    EXPECT_FALSE(server.localIP().empty());
    EXPECT_EQ(server.serverAddress(), "http://" + server.localIP() + ":" + std::to_string(server.port()));
}

TEST_F(WifiServerTest, PagesListFoldersAndListedFilesEscaped) {
    fs::create_directories(docs / "Audio" / "User");
    writeText(docs / "notes.txt", "not listed");
    writeText(docs / ".hidden.wav", "hidden");
    // The name needs both kinds of escaping: "&" must become %26 in the link and &amp; in the
    // visible text. The 2048 bytes give the size "2.0 Kb" checked below.
    writeText(docs / "a&b <i>.wav", std::string(2048, 'w'));
    const std::string page = get("/");
    ASSERT_EQ(page.substr(0, 3), "200");
    EXPECT_EQ(page.find("href=\"..\""), std::string::npos);
    // Row classes alternate, starting with table_cell2. In the root the first entry has that
    // class; in a subfolder the ".." row takes it and the first entry gets table_cell1.
    EXPECT_LT(page.find("<tr class=\"table_cell2\""), page.find("<tr class=\"table_cell1\""));
    EXPECT_NE(page.find("<a href=\"Audio/\">Audio/</a>"), std::string::npos);
    EXPECT_EQ(page.find("notes.txt"), std::string::npos);
    EXPECT_EQ(page.find(".hidden"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"a%26b%20%3Ci%3E.wav\">a&amp;b &lt;i&gt;.wav</a>"), std::string::npos);
    EXPECT_NE(page.find("     2.0 Kb"), std::string::npos);
    // The page carries the form token in three places, and each must hold the current value.
    EXPECT_EQ(count(page, "name=\"token\" value=\"" + server.formToken() + "\""), 3u);
    // Every entry takes a number, the hidden one too.
    const std::string field = checkbox(docs, "a&b <i>.wav");
    // checkbox() returns "f_N=digest"; the part before "=" is the input's name and the part after
    // it its value. A match shows that the helper numbers entries as the page does.
    EXPECT_NE(page.find("name=\"" + field.substr(0, field.find('=')) + "\" value=\"" +
                        field.substr(field.find('=') + 1)),
              std::string::npos);

    const std::string sub = get("/Audio/");
    EXPECT_NE(sub.find("<tr class=\"table_cell2\"><td align=\"center\"><img src=\"web_icon_dir.gif\""),
              std::string::npos);
    EXPECT_NE(sub.find("width=\"100%\" colspan=\"3\">&nbsp;<a href=\"..\">..</a>"), std::string::npos);
    EXPECT_NE(
        sub.find("<tr class=\"table_cell1\"><td align=\"center\"><img src=\"web_icon_dir.gif\" width=\"20\" "
                 "height=\"15\"/>&nbsp;</td><td align=\"left\" width=\"100\" colspan=\"3\">&nbsp;<a "
                 "href=\"User/\">User/</a>"),
        std::string::npos);
    // The pages name the icon by a relative address, so it must be served below a subfolder's path
    // too. The nine characters are the status, a space and the start of a GIF's signature.
    EXPECT_EQ(get("/Audio/web_icon_dir.gif").substr(0, 9), "200 GIF89");
}

TEST_F(WifiServerTest, DownloadsStayInsideTheDocuments) {
    writeText(docs / "Audio" / "User" / "My Song.wav", "song bytes");
    writeText(home.path() / "outside.wav", "secret");
    fs::create_symlink(home.path() / "outside.wav", docs / "link.wav");
    // The link leads to the home folder itself, so outside.wav can be reached through a path
    // without any "..".
    fs::create_directory_symlink(home.path(), docs / "away");
    EXPECT_EQ(get("/Audio/User/My%20Song.wav"), "200 song bytes");
    // The paths try parent steps from the root and from a subfolder, a linked file, a file behind
    // a linked folder and the listing of that folder.
    for (const char* path :
         {"/../outside.wav", "/Audio/../../outside.wav", "/link.wav", "/away/outside.wav", "/away/"})
        EXPECT_EQ(get(path).substr(0, 3), "404") << path;
}

TEST_F(WifiServerTest, UploadsLandInThePagesFolderUnderAFreeName) {
    fs::create_directories(docs / "Audio" / "User");
    // The sort is replaced by a counter in this fixture, so uploaded files stay where they landed
    // and can be read there.
    EXPECT_EQ(upload("/", "My Song.wav", "first").substr(0, 3), "200");
    EXPECT_EQ(readText(docs / "My Song.wav"), "first");
    EXPECT_EQ(upload("/", "My Song.wav", "second").substr(0, 3), "200");
    EXPECT_EQ(readText(docs / "My Song.wav"), "first");
    EXPECT_EQ(readText(docs / "My Song (1).wav"), "second");
    // A browser may send a full Windows path as the name; the part after the last backslash is
    // what the file is called.
    upload("/Audio/User/", "C:\\Users\\me\\Take 2.wav", "into the folder");
    EXPECT_EQ(readText(docs / "Audio" / "User" / "Take 2.wav"), "into the folder");
    // One sort is expected for each of the three uploads. The count may rise after curl has its
    // answer, hence the wait.
    waitForSorts(3);
    EXPECT_EQ(sorts, 3);
    EXPECT_TRUE(popups.shown().empty());
}

TEST_F(WifiServerTest, UploadsWithBadNamesFoldersOrTokensCreateNothing) {
    // Two bad names in one form: one alert; the next form may show it again.
    const fs::path source = home.path() / "source.wav";
    writeText(source, "x");
    post("/", {"file=@" + source.string() + ";filename=Gitarre&Bass.wav",
               "other=@" + source.string() + ";filename=Other&Name.wav"});
    ASSERT_EQ(popups.shown().size(), 1u);
    EXPECT_EQ(popups.shown()[0].title, "Uploading aborted");
    EXPECT_EQ(popups.shown()[0].text, "The filename of an uploaded file must not contain special characters.");
    EXPECT_EQ(popups.shown()[0].okButtonText, "OK");
    // The popups add up over the test, so each refused upload is expected to raise the count by
    // one.
    upload("/", "..", "x");
    EXPECT_EQ(popups.shown().size(), 2u);
    // The pages would never show (nor delete) a hidden name.
    upload("/", ".hidden.wav", "x");
    EXPECT_EQ(popups.shown().size(), 3u);
    EXPECT_FALSE(fs::exists(docs / ".hidden.wav"));
    // Nor a name that no sort takes and the pages do not list.
    upload("/", "notes.txt", "x");
    EXPECT_EQ(popups.shown().size(), 4u);
    EXPECT_FALSE(fs::exists(docs / "notes.txt"));

    upload("/", "NoToken.wav", "x", false);
    // post() is told to leave out its own token, so the forged one is the sole token in the form.
    post("/", {"token=forged", "file=@/etc/hostname;filename=Forged.wav"}, false);
    // The folder serves as both the request path and the Referer, so this tries to climb out of
    // Documents in both.
    upload("/../", "Outside.wav", "x");
    writeText(home.path() / "elsewhere" / "keep", "");
    fs::create_directory_symlink(home.path() / "elsewhere", docs / "away");
    upload("/away/", "Through.wav", "x");
    EXPECT_FALSE(fs::exists(home.path() / "Outside.wav"));
    EXPECT_FALSE(fs::exists(home.path() / "elsewhere" / "Through.wav"));
    std::vector<std::string> created;
    for (const auto& entry : fs::directory_iterator(docs))
        if (entry.is_regular_file()) created.push_back(entry.path().filename().string());
    // The message is evaluated when the check fails, so front() is not called on an empty list.
    // One scan covers the whole test, since no upload in it may store a file.
    EXPECT_TRUE(created.empty()) << created.front();
    EXPECT_EQ(sorts, 0);
}

TEST_F(WifiServerTest, AnUploadCutOffMidwayLeavesNoFile) {
    // Python sends the head and half a file part with the session cookie, then hangs up.
    const std::string script = R"(
import socket, sys
port, jar, token = int(sys.argv[1]), sys.argv[2], sys.argv[3]
cookie = [l.split()[-1] for l in open(jar) if 'tonaro_access' in l][0]
part = ('--b0undary\r\nContent-Disposition: form-data; name="token"\r\n\r\n' + token +
        '\r\n--b0undary\r\nContent-Disposition: form-data; name="file"; filename="Cut.wav"\r\n\r\n').encode()
body = part + b'x' * 100000
head = ('POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: tonaro_access=' + cookie +
        '\r\nContent-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: ' +
        str(len(body) + 100000) + '\r\n\r\n').encode()
s = socket.create_connection(('127.0.0.1', port))
s.sendall(head + body)
s.close()
)";
    const fs::path file = home.path() / "cut.py";
    writeText(file, script);
    int status = -1;
    // The script announces 100000 bytes more than it sends, so the server is still waiting for the
    // rest of the file part when the socket closes. It takes the session cookie from the jar that
    // curl wrote.
    runCommand("python3 " + shellQuoted(file.string()) + " " + std::to_string(server.port()) + " " +
                   shellQuoted(jar) + " " + server.formToken(),
               &status);
    // Without this check a script that failed to run would leave the folder empty as well, and the
    // test would pass without an upload.
    ASSERT_EQ(status, 0);
    // The server notices the hang-up, then removes the part it wrote.
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The GET shows that the server still answers new requests after the broken connection.
        gone = entriesOf(docs).empty() && get("/").substr(0, 3) == "200";
    }
    EXPECT_TRUE(gone) << ::testing::PrintToString(entriesOf(docs));
    EXPECT_EQ(sorts, 0);
}

TEST_F(WifiServerTest, AnUploadLargerThanTheFreeSpaceIsRefusedAndLeavesNothing) {
    // The reserve plus 1 MB leaves 1 MB to use, so the 2 MB file is refused. With the reserve plus
    // 3 MB, below, the same file fits.
    freeDiskMb = FileManager::kDiskReserveMb + 1.0f;
    const std::string answer = upload("/", "Big.wav", std::string(2 * 1048576, 'x'));
    EXPECT_EQ(answer.substr(0, 3), "507");
    EXPECT_NE(answer.find("not enough free space"), std::string::npos);
    EXPECT_TRUE(entriesOf(docs).empty()) << ::testing::PrintToString(entriesOf(docs));
    // Within the space the same upload is stored.
    freeDiskMb = FileManager::kDiskReserveMb + 3.0f;
    EXPECT_EQ(upload("/", "Big.wav", std::string(2 * 1048576, 'x')).substr(0, 3), "200");
    EXPECT_EQ(fs::file_size(docs / "Big.wav"), 2u * 1048576);
    waitForSorts(1);
    EXPECT_EQ(sorts, 1);
}

TEST_F(WifiServerTest, AnUploadWithoutALengthStopsWhenTheDiskFills) {
    // Chunked: the length is unknown before the body; the free space falls below the reserve.
    freeDiskMb = FileManager::kDiskReserveMb - 1.0f;
    const fs::path source = home.path() / "chunked-source";
    writeText(source, std::string(12 * 1048576, 'x'));
    // The chunked header makes curl send no Content-Length, and the empty `Expect:` stops it from
    // waiting for a go-ahead before the body. upload() takes no extra headers, so the form is
    // built here.
    const std::string answer =
        get("/", "-b " + shellQuoted(jar) + " -H 'Transfer-Encoding: chunked' -H 'Expect:' -F " +
                     shellQuoted("token=" + server.formToken()) + " -F " +
                     shellQuoted("file=@" + source.string() + ";filename=Endless.wav"));
    EXPECT_EQ(answer.substr(0, 3), "507") << answer.substr(0, 200);
    EXPECT_TRUE(entriesOf(docs).empty()) << ::testing::PrintToString(entriesOf(docs));
    EXPECT_EQ(sorts, 0);
}

TEST_F(WifiServerTest, SearchShowsMatchingFilesOnlyUntilCleared) {
    fs::create_directories(docs / "Drums");
    // The names mix upper and lower case, since the search for "drum" must ignore case. The Drums
    // folder matches too but must stay hidden.
    for (const char* name : {"drum loop.wav", "Big Drum.mid", "DRUMS.zip", "bass.wav"})
        writeText(docs / name, "x");
    // The search text belongs to the connection: both requests go over one.
    const std::string jarOption = "-b " + shellQuoted(jar) + " -H " + shellQuoted("Referer: " + url("/"));
    const std::string searchForm =
        "-F " + shellQuoted("token=" + server.formToken()) + " -F mode=search -F search=drum";
    // `--next` starts a second request in the same curl run, which can reuse the connection.
    // Options do not carry over it, so the cookie and Referer are given again.
    const std::string pages =
        runCommand("curl -s " + jarOption + " " + searchForm + " " + shellQuoted(url("/")) + " --next " +
                   jarOption + " " + shellQuoted(url("/")));
    // The search starts at 1 to pass the first page's own "<!DOCTYPE" at 0. The place found splits
    // the output into the answer to the POST and the plain page fetched after it.
    const size_t second = pages.find("<!DOCTYPE", 1);
    ASSERT_NE(second, std::string::npos);
    for (const std::string& page : {pages.substr(0, second), pages.substr(second)}) {
        EXPECT_NE(page.find(">drum loop.wav<"), std::string::npos);
        EXPECT_NE(page.find(">Big Drum.mid<"), std::string::npos);
        EXPECT_NE(page.find(">DRUMS.zip<"), std::string::npos);
        EXPECT_EQ(page.find("bass.wav"), std::string::npos);
        EXPECT_EQ(page.find("Drums/"), std::string::npos);
    }
    // Posting the text "enter substring" ends the search, so the last page lists the other files
    // and the folders again.
    const std::string cleared =
        runCommand("curl -s " + jarOption + " " + searchForm + " " + shellQuoted(url("/")) + " --next " +
                   jarOption + " -F " + shellQuoted("token=" + server.formToken()) +
                   " -F mode=search -F 'search=enter substring' " + shellQuoted(url("/")));
    const std::string last = cleared.substr(cleared.rfind("<!DOCTYPE"));
    EXPECT_NE(last.find("bass.wav"), std::string::npos);
    EXPECT_NE(last.find("Drums/"), std::string::npos);
}

TEST_F(WifiServerTest, DeletionTakesOnlyListedFilesOfThePage) {
    writeText(docs / "Old Take.wav", "x");
    writeText(docs / "Keep.wav", "x");
    writeText(docs / "Song.tqt", "template");
    writeText(docs / "Audio" / "Factory Drums" / "Kick.wav", "factory");
    writeText(docs / "Projects" / "Song.tqp" / "Song.tqp", "project");
    writeText(home.path() / "outside.wav", "x");
    fs::create_symlink(home.path() / "outside.wav", docs / "link.wav");

    EXPECT_EQ(post("/", {"mode=delete", checkbox(docs, "Old Take.wav")}).substr(0, 3), "200");
    EXPECT_FALSE(fs::exists(docs / "Old Take.wav"));
    EXPECT_TRUE(fs::exists(docs / "Keep.wav"));

    // The fields are built anew because the deletion above changed the listing and with it the
    // numbers. They cover a wrong digest, a template, a folder, a link and a number beyond the
    // list.
    post("/", {"mode=delete", "f_1=0123456789abcdef0123456789abcdef", checkbox(docs, "Song.tqt"),
               checkbox(docs, "Projects"), checkbox(docs, "link.wav"), "f_999=x"});
    post("/Audio/Factory%20Drums/", {"mode=delete", checkbox(docs / "Audio" / "Factory Drums", "Kick.wav")});
    // The checkbox field is valid here, so the forged token alone must keep the file.
    post("/", {"token=forged", "mode=delete", checkbox(docs, "Keep.wav")}, false);
    for (const fs::path& kept :
         {docs / "Keep.wav", docs / "Song.tqt", docs / "Audio" / "Factory Drums" / "Kick.wav",
          docs / "Projects" / "Song.tqp" / "Song.tqp", home.path() / "outside.wav"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    // fs::exists() follows links and would report on the target, so the link itself is checked
    // with is_symlink().
    EXPECT_TRUE(fs::is_symlink(docs / "link.wav"));
}

TEST_F(WifiServerTest, DeletedNotificationsAreCheckedAgainstTheDocuments) {
    writeText(home.path() / "outside.wav", "x");
    writeText(docs / "Lead.tqpreset", "preset");
    std::vector<std::string> posted;
    // The tokens are held until the test ends, and being declared after `posted` they are
    // destroyed before the list their handlers write to.
    std::vector<platform::ObserverToken> tokens;
    for (const char* name : {"instrFolderChanged", "presetFolderChanged", "rebuildInstrTree"})
        tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [&posted, name](const platform::Notification&) { posted.push_back(name); }));
    const auto remove = [](const fs::path& path) {
        platform::post("serverDeletedFile", platform::UserInfo{{"filePath", path.string()}});
    };
    // Four paths that must delete nothing: a file outside, one reached through "..", a relative
    // path to a real preset, and the Documents folder itself.
    remove(home.path() / "outside.wav");
    remove(docs / ".." / "outside.wav");
    remove(fs::relative(docs / "Lead.tqpreset"));
    remove(docs);
    EXPECT_TRUE(fs::exists(docs / "Lead.tqpreset"));
    EXPECT_TRUE(fs::exists(home.path() / "outside.wav"));
    remove(docs / "Lead.tqpreset");
    EXPECT_FALSE(fs::exists(docs / "Lead.tqpreset"));
    // The list covers every call above, so it also proves that the refused paths posted none of
    // these notifications and the one real deletion posted each once, in this order.
    EXPECT_EQ(posted,
              (std::vector<std::string>{"instrFolderChanged", "presetFolderChanged", "rebuildInstrTree"}));
}

TEST_F(WifiServerTest, AnUploadToTheRootIsSortedIntoTheAudioFolder) {
    // An empty handler takes the counter away, so the file manager's own sort moves the file.
    files.setAutoSortHandlerForTesting({});
    upload("/", "My Song.wav", "RIFF");
    const fs::path sorted = files.audioDir() / "User" / "My Song.wav";
    for (int i = 0; i < 400 && !fs::exists(sorted); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fs::exists(sorted));
    EXPECT_FALSE(fs::exists(docs / "My Song.wav"));
}

TEST(WifiServerNames, FileNamesDigestsAndStartWithoutWifi) {
    // The table holds names without any folder or server. An empty name and one with a slash count
    // as valid here, while a backslash, a semicolon, "&" and non-ASCII letters do not.
    const struct {
        const char* name;
        bool valid;
    } names[] = {{"My Song (2).wav", true},   {"", true},
                 {"Gitarre&Bass.wav", false}, {"a/b_c-d,e.mid", true},
                 {"\xC3\xA4.wav", false},     {"semi;colon", false},
                 {"x\\y.wav", false}};
    for (const auto& c : names)
        EXPECT_EQ(MyHTTPConnection::isFilenameValid(c.name), c.valid) << c.name;
    // The longest valid name has 255 characters; one more is refused even though each character is
    // allowed.
    EXPECT_FALSE(MyHTTPConnection::isFilenameValid(std::string(256, 'a')));
    EXPECT_TRUE(MyHTTPConnection::isFilenameValid(std::string(255, 'a')));
    EXPECT_EQ(MyHTTPConnection::createMD5fromString("My Song.wav"), platform::Md5::hexDigest("My Song.wav"));
    EXPECT_EQ(MyHTTPConnection::createMD5fromString(""), "d41d8cd98f00b204e9800998ecf8427e");

    testing::TempHome home;
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    testing::RecordingPopupPresenter popups;
    PopupPresenter* const previousPresenter = PopupPresenter::install(&popups);
    WifiServer server;
    // With the check answering no, setEnabled(true) must leave the server off and explain why in a
    // popup.
    server.setWifiCheckForTesting([] { return false; });
    server.setEnabled(true);
    EXPECT_FALSE(server.enabled());
    ASSERT_EQ(popups.shown().size(), 1u);
    EXPECT_EQ(popups.shown()[0].title, "No Wi-Fi connection");
    EXPECT_EQ(popups.shown()[0].text, "Connect the device with an existing Wi-Fi network and try again.");
    EXPECT_EQ(popups.shown()[0].icon, "popup_icon_error");
    server.setEnabled(true);
    EXPECT_EQ(popups.shown().size(), 2u) << "a second try";
    // The popups and the file manager are locals of this test, so the shared pointers to them are
    // reset before they go out of scope.
    PopupPresenter::install(previousPresenter);
    FileManager::setSharedInstanceForTesting(nullptr);
}

} // namespace
} // namespace tonaro
