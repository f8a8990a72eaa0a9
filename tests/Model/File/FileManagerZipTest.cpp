// Zip archives, project bundles and project duplicates of the file manager, checked against
// the system's zip and unzip tools and archives that Python's zipfile module crafts.

#include "Model/File/FileManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <zlib.h>
#include <zip.h>

#include "Model/File/ParallelDeflate.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so tests can name nested paths straight away. The stream is a
// temporary that closes at the end of its statement, so the file is complete when the helper
// returns.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// without an exception.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/** Runs a shell command; its standard output, and its exit status in `status`. */
std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    // When no pipe opens, `status` keeps the caller's value; unzipTestPasses starts it at -1, so
    // that counts as a failure.
    if (!pipe) return out;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // pclose returns the wait status and not the bare exit code. Comparing it with 0 is still
    // right, since 0 means a normal exit with code 0.
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

/** The entry names as Python's zipfile reads them (UTF-8 where the entry says so). */
std::set<std::string> entryNames(const fs::path& archive) {
    std::set<std::string> names;
    // The path goes to Python as an argument in single quotes, so names with spaces and brackets
    // such as "out (1).zip" arrive whole; the path itself must hold no single quote. Results go
    // into a set, so the order of entries does not matter to the tests.
    std::istringstream lines(run("python3 -c \"import sys, zipfile; [print(n) for n in zipfile.ZipFile(sys.argv[1]).namelist()]\" '" +
                                 archive.string() + "'"));
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

// The -t option unpacks each entry in memory and checks its CRC, so this covers the data as well
// as the directory. Warnings give unzip a status other than 0 and count as failures too.
bool unzipTestPasses(const fs::path& archive) {
    int status = -1;
    run("unzip -tq '" + archive.string() + "' 2>&1", &status);
    return status == 0;
}

/** Writes an archive with Python's zipfile: each pair is an entry name and its size in bytes. */
void pythonZip(const fs::path& archive, const std::vector<std::pair<std::string, size_t>>& entries) {
    // Names are pasted into Python string literals, so a backslash meant for an entry name has to
    // be escaped for Python as well as for C++. The contents are repeated "x" bytes, which keeps
    // even a 30 MB entry tiny in the archive.
    std::string script = "import zipfile\nz = zipfile.ZipFile('" + archive.string() + "', 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, size] : entries)
        script += "z.writestr('" + name + "', b'x' * " + std::to_string(size) + ")\n";
    script += "z.close()\n";
    const fs::path file = archive.string() + ".py";
    writeText(file, script);
    // ASSERT_EQ can only stand in a function that returns void, which is why this helper gives
    // nothing back.
    ASSERT_EQ(std::system(("python3 '" + file.string() + "'").c_str()), 0);
    // The script lies beside the archive, in the folder whose contents some tests look at, so it
    // must go.
    fs::remove(file);
}

/** Files below the folder, as relative paths. */
std::set<std::string> filesBelow(const fs::path& folder) {
    std::set<std::string> files;
    // Folders are not listed, so an empty folder left behind does not show in the result.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.insert(e.path().lexically_relative(folder).string());
    return files;
}

/** A project file whose MIDI tracks use the instruments (the "TINF" fields that the
    instrument scan reads), `trackSize` the declared size of each track chunk. */
std::vector<uint8_t> projectFileUsing(const std::vector<uint32_t>& instrIds, uint32_t trackSize = 44) {
    std::vector<uint8_t> b(8, 0);
    for (uint32_t id : instrIds) {
        for (char c : std::string("TINF"))
            b.push_back(uint8_t(c));
        testing::put32(b, trackSize);
        b.insert(b.end(), {1, 0, 0, 0, 0}); // track 1, MIDI, no name
        testing::put32(b, id);
        b.resize(b.size() + trackSize - 11, 0);
    }
    return b;
}

class FileManagerZipTest : public ::testing::Test {
protected:
    // Comes first because `work` is built from its path, and so that it outlives the file manager.
    testing::TempHome home;
    FileManager files;
    // Scratch folder for archives and unpacked files. Some tests compare its whole content to
    // prove that no temporary file stays, so helpers must leave nothing extra in it.
    fs::path work = home.path() / "work";

    void SetUp() override { fs::create_directories(work); }

    /** A project "Song.tqp" using the instruments, with the WAV files in its "Audio" folder. */
    void makeProject(const std::vector<std::string>& wavs, const std::vector<uint32_t>& instrIds = {},
                     uint32_t trackSize = 44) {
        // Can be called again for the same project, as the loop over instrument ids does: the
        // project file is then written anew. Each WAV file holds "RIFF " and its own name, so a
        // copy can be told from another file's.
        files.createProjectFolderStructure("Song.tqp");
        testing::writeAll(files.getProjectFilePath("Song.tqp"), projectFileUsing(instrIds, trackSize));
        for (const std::string& wav : wavs)
            writeText(files.getProjectAudioPath("Song.tqp") / wav, "RIFF " + wav);
    }
};

TEST_F(FileManagerZipTest, ArchivesWrittenHereListCleanlyWithTheSystemTool) {
    writeText(work / "a.tqp", std::string(10000, 'a'));
    writeText(work / "Take ä.wav", "take");
    // The two flags are overwrite and append. With both false a free name is looked for; with
    // append, as in the next call, the file joins the entries already there.
    ASSERT_EQ(files.zipFile(work / "a.tqp", work / "out.zip", false, false), FileManager::kZipOK);
    EXPECT_FLOAT_EQ(files.progress(), 1.0f);
    ASSERT_EQ(files.zipFile(work / "Take ä.wav", work / "out.zip", false, true), FileManager::kZipOK);
    EXPECT_TRUE(unzipTestPasses(work / "out.zip"));
    // Python decodes a name as UTF-8 only if the entry's flag says so, so "Take ä.wav" matches
    // only when the writer sets that flag.
    EXPECT_EQ(entryNames(work / "out.zip"), (std::set<std::string>{"a.tqp", "Take ä.wav"}));
    // Deflated: the repeated bytes shrink.
    EXPECT_LT(fs::file_size(work / "out.zip"), 2000u);

    // A new archive beside an existing one without overwrite takes the next free name.
    ASSERT_EQ(files.zipFile(work / "a.tqp", work / "out.zip", false, false), FileManager::kZipOK);
    // The first archive still has both its entries, which shows that the third call did not touch
    // it.
    EXPECT_EQ(entryNames(work / "out.zip").size(), 2u);
    EXPECT_EQ(entryNames(work / "out (1).zip"), (std::set<std::string>{"a.tqp"}));
    // With overwrite the existing one is replaced.
    ASSERT_EQ(files.zipFile(work / "a.tqp", work / "out.zip", true, false), FileManager::kZipOK);
    EXPECT_EQ(entryNames(work / "out.zip"), (std::set<std::string>{"a.tqp"}));

    // A missing source fails and leaves the archive as it was.
    EXPECT_EQ(files.zipFile(work / "missing.wav", work / "out.zip", false, true), FileManager::kZipFailed);
    EXPECT_TRUE(unzipTestPasses(work / "out.zip"));
}

TEST_F(FileManagerZipTest, EntriesPackedInChunksOnSeveralThreadsUnpackToTheSameBytes) {
    // Sizes around the chunks that are packed apart; contents that pack well and badly.
    constexpr size_t kChunk = ParallelDeflate::kChunkBytes;
    // The sizes cover no chunk at all, a single byte, exactly one chunk, one byte into a second
    // chunk, and several chunks with a last one that is partly filled.
    const struct {
        const char* name;
        size_t size;
        bool noise;
    } cases[] = {{"empty.wav", 0, false},        {"one.tqp", 1, false},
                 {"chunk.wav", kChunk, true},     {"chunkAndOne.wav", kChunk + 1, false},
                 {"many.wav", 5 * kChunk + 17, true}, {"many.tqp", 3 * kChunk - 1, false}};
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::minstd_rand random(7);
    for (const auto& c : cases) {
        std::string bytes(c.size, '\0');
        // Without noise the bytes come in runs of 1000 equal values from 0 to 6: byte 6999 is 6
        // and byte 7000 is 0 again. The runs differ, so chunks joined in the wrong order would
        // show in the comparison below.
        for (size_t i = 0; i < c.size; ++i)
            bytes[i] = c.noise ? char(random()) : char((i / 1000) % 7);
        writeText(work / "in" / c.name, bytes);
        const fs::path archive = work / (std::string(c.name) + ".zip");
        ASSERT_EQ(files.zipFile(work / "in" / c.name, archive, true, false), FileManager::kZipOK) << c.name;
        EXPECT_TRUE(unzipTestPasses(archive)) << c.name;
        // Unpacking with the file manager itself checks the reading side, after the system's tool
        // has judged the same archive.
        ASSERT_EQ(files.unzipFile(archive, work / "out", true, false), FileManager::kZipOK) << c.name;
        EXPECT_EQ(readText(work / "out" / c.name), bytes) << c.name;
        // Small files are left out because the archive's own headers outweigh them: a one-byte
        // file gives an archive far larger than itself. Noise is left out because it hardly
        // shrinks.
        if (!c.noise && c.size > kChunk) {
            EXPECT_LT(fs::file_size(archive), c.size / 50) << c.name;
        }
    }
}

TEST_F(FileManagerZipTest, ArchiveOfTheSystemToolUnzipsFlatSkippingSystemFiles) {
    const fs::path src = work / "src";
    writeText(src / "Song.tqp", "project");
    writeText(src / "Loop.WAV", "loop");
    writeText(src / "sub/Take 1.wav", "new take");
    writeText(src / ".DS_Store", "finder");
    writeText(src / "__MACOSX/._Song.tqp", "fork");
    // The shell changes into the folder first, so the entry names are relative to it, such as
    // "sub/Take 1.wav".
    ASSERT_EQ(std::system(("cd '" + src.string() + "' && zip -qr ../bundle.zip . 2>&1").c_str()), 0);

    const fs::path dest = work / "dest";
    // Takes the name that "sub/Take 1.wav" gets once its folder is dropped, so the flat unpacking
    // meets a duplicate.
    writeText(dest / "Take 1.wav", "old take");
    ASSERT_EQ(files.unzipFile(work / "bundle.zip", dest, false, false), FileManager::kZipOK);
    // Flat unpacking keeps the last component only, lowers the extension ("Loop.WAV" becomes
    // "Loop.wav") and numbers the duplicate. The Finder's files are left out.
    EXPECT_EQ(filesBelow(dest), (std::set<std::string>{"Song.tqp", "Loop.wav", "Take 1.wav", "Take 1 (1).wav"}));
    EXPECT_EQ(readText(dest / "Take 1.wav"), "old take");
    EXPECT_EQ(readText(dest / "Take 1 (1).wav"), "new take");

    // With overwrite the existing file is replaced; with folders the tree comes back.
    ASSERT_EQ(files.unzipFile(work / "bundle.zip", dest, true, false), FileManager::kZipOK);
    EXPECT_EQ(readText(dest / "Take 1.wav"), "new take");
    const fs::path tree = work / "tree";
    ASSERT_EQ(files.unzipFile(work / "bundle.zip", tree, false, true), FileManager::kZipOK);
    // Here "sub/" is kept, so the take has a path of its own and needs no number.
    EXPECT_EQ(filesBelow(tree), (std::set<std::string>{"Song.tqp", "Loop.wav", "sub/Take 1.wav"}));
    EXPECT_FALSE(fs::exists(tree / "__MACOSX"));
}

TEST_F(FileManagerZipTest, EntryNamesNeverLeadOutOfTheDestination) {
    // The last name is win\..\..\c.wav once C++ and Python have both read the escapes. It comes
    // out as "c.wav" in the flat case and is skipped with folders, so a backslash has to count as
    // a separator too.
    pythonZip(work / "evil.zip", {{"../up.wav", 3}, {"/abs.wav", 3}, {"a/../../b.wav", 3}, {"ok/in.wav", 3},
                                  {"link/through.wav", 3}, {"win\\\\..\\\\..\\\\c.wav", 3}});
    const fs::path outside = work / "outside";
    fs::create_directories(outside);
    const struct {
        bool createDirs;
        std::set<std::string> inside;
    } cases[] = {
        // Flat: only the last component of every name, so all land inside.
        {false, {"up.wav", "abs.wav", "b.wav", "in.wav", "through.wav", "c.wav"}},
        // With folders: names with ".." or a leading "/" are skipped, and so is the link.
        {true, {"ok/in.wav"}},
    };
    for (const auto& c : cases) {
        // The destination lies one level below a folder of its own, so that a file escaping by one
        // ".." lands where the search below still finds it.
        const fs::path dest = work / (c.createDirs ? "tree/dest" : "flat/dest");
        fs::create_directories(dest);
        // An entry "link/through.wav" written by its plain path would follow this link and land in
        // the outside folder.
        fs::create_directory_symlink(outside, dest / "link");
        EXPECT_EQ(files.unzipFile(work / "evil.zip", dest, false, c.createDirs), FileManager::kZipOK);
        std::set<std::string> inside;
        // Walks from the parent, with paths taken relative to the destination: an escaped file
        // would appear as "../up.wav" and make the sets differ. The iterator does not follow links
        // to folders, so the outside folder is checked by itself.
        for (const auto& e : fs::recursive_directory_iterator(dest.parent_path()))
            if (e.is_regular_file() && !e.is_symlink()) inside.insert(e.path().lexically_relative(dest).string());
        EXPECT_EQ(inside, c.inside) << "createDirs " << c.createDirs;
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_FALSE(fs::exists(work / "up.wav"));
    }
}

// The system would read such a name as ending at the zero byte: as the destination itself, for
// which every duplicate name would be tried.
TEST_F(FileManagerZipTest, EntryNamesHoldingAZeroByteAreSkipped) {
    // Python's zipfile cuts a name at a zero byte, so such names cannot be written directly.
    // Placeholders of the same length go in and are replaced in the finished bytes; equal lengths
    // keep the name lengths and offsets in the headers right, and the CRC covers only the data.
    pythonZip(work / "zero.zip", {{"ZZZZ", 3}, {"aZb.wav", 3}, {"ok.wav", 3}});
    std::vector<uint8_t> bytes = testing::readAll(work / "zero.zip");
    const auto replace = [&](const std::string& from, const std::string& to) { // in both headers
        for (size_t i = 0; i + from.size() <= bytes.size(); ++i)
            if (std::equal(from.begin(), from.end(), bytes.begin() + long(i))) std::copy(to.begin(), to.end(), bytes.begin() + long(i));
    };
    replace("ZZZZ", std::string(4, '\0')); // a name of zero bytes only
    // The length of 7 is given because a string built from the bare literal would end at the zero
    // byte.
    replace("aZb.wav", std::string("a\0b.wav", 7));
    testing::writeAll(work / "zero.zip", bytes);
    for (bool createDirs : {false, true}) {
        const fs::path dest = work / (createDirs ? "tree" : "flat");
        fs::create_directories(dest);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(files.unzipFile(work / "zero.zip", dest, true, createDirs), FileManager::kZipOK);
        // The time limit catches a search through the duplicate names, which could still end with
        // the right files.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(filesBelow(dest), std::set<std::string>{"ok.wav"}) << "createDirs " << createDirs;
    }
}

TEST_F(FileManagerZipTest, AFileEntryNeverReplacesAFolder) {
    // An entry called "Audio" with no extension, the same name as the folder made next.
    pythonZip(work / "a.zip", {{"Audio", 4}});
    writeText(work / "dest/Audio/keep.wav", "keep");
    ASSERT_EQ(files.unzipFile(work / "a.zip", work / "dest", true, false), FileManager::kZipOK);
    EXPECT_EQ(readText(work / "dest/Audio/keep.wav"), "keep");
    // Even with overwrite on, the file gets a free name beside the folder. For a name without an
    // extension that free name ends in a dot.
    EXPECT_EQ(readText(work / "dest/Audio (1)."), "xxxx");
}

TEST_F(FileManagerZipTest, FreeSpaceForTheWholeArchiveDecidesBeforeAnyEntryIsWritten) {
    constexpr size_t kMb = 1048576;
    // The small entry comes first and would fit by itself. If it is missing after the refusal, the
    // space was judged before anything was written. The archive is far smaller than its contents,
    // so the test must go by the unpacked sizes.
    pythonZip(work / "big.zip", {{"small.wav", 10}, {"big.wav", 30 * kMb}});
    // The reserve has to stay free on top of the unpacked files, so each case adds the space it
    // wants to leave to it.
    const float reserve = FileManager::kDiskReserveMb;
    const struct {
        float freeMb;
        int32_t result;
        bool written;
    } cases[] = {
        {reserve + 29.0f, FileManager::kZipNoSpace, false}, // 30 MB and 10 bytes > 29 MB
        {reserve + 31.0f, FileManager::kZipOK, true},
        {-1.0f, FileManager::kZipOK, true}, // unknown: no test
    };
    for (const auto& c : cases) {
        // The free space names the folder, so no case sees the files of another; the unknown case
        // gets "dest-1".
        const fs::path dest = work / ("dest" + std::to_string(int(c.freeMb)));
        fs::create_directories(dest);
        files.setAvailableDiskMbForTesting([&] { return c.freeMb; });
        EXPECT_EQ(files.unzipFile(work / "big.zip", dest, false, false), c.result) << c.freeMb;
        EXPECT_EQ(fs::exists(dest / "small.wav"), c.written) << c.freeMb;
        EXPECT_EQ(fs::exists(dest / "big.wav"), c.written) << c.freeMb;
    }
    // file_size throws when the file is missing, so the last check runs only if the cases passed.
    if (HasFailure()) return;
    EXPECT_EQ(fs::file_size(work / ("dest" + std::to_string(int(reserve + 31.0f))) / "big.wav"), 30 * kMb);
}

TEST_F(FileManagerZipTest, DataBeyondTheDeclaredSizeFailsAndLeavesNoFile) {
    // A stored entry that declares 10 bytes but holds 100,000 (its CRC over all of them).
    const std::string data(100000, 'd');
    // The CRC is right for all the bytes, so the declared size is the only thing wrong with the
    // entry.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    ::zipFile zip = zipOpen((work / "lie.zip").c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    // The final 1 asks for raw mode, in which minizip takes the size and CRC from the caller when
    // the entry closes; the method 0 before the level means stored.
    ASSERT_EQ(zipOpenNewFileInZip2(zip, "lie.wav", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), unsigned(data.size())), ZIP_OK);
    // Declares 10 bytes as the unpacked size, though 100,000 were written.
    ASSERT_EQ(zipCloseFileInZipRaw(zip, 10, crc), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    // Unknown free space turns the space test off, so the failure has to come from the entry's
    // data.
    files.setAvailableDiskMbForTesting([] { return -1.0f; });
    EXPECT_EQ(files.unzipFile(work / "lie.zip", work / "dest", false, false), FileManager::kZipFailed);
    EXPECT_FALSE(fs::exists(work / "dest/lie.wav"));
    EXPECT_EQ(files.unzipFile(work / "missing.zip", work / "dest", false, false), FileManager::kZipFailed);
}

TEST_F(FileManagerZipTest, ABundlesProgressRunsOnceOverItsFilesAndACancelFromAnotherThreadStopsIt) {
    makeProject({});
    // Two files of 3 MB each, so that progress restarting with the second file would be visible to
    // the watcher.
    for (const char* take : {"Take 1.wav", "Take 2.wav"})
        writeText(files.getProjectAudioPath("Song.tqp") / take, std::string(3u << 20, 'a'));
    const fs::path bundle = work / "Song.zip";
    // Both flags are shared between the test and the watcher thread, so they are atomic.
    std::atomic<bool> sawBackwards{false}, running{true};
    std::thread watcher([&] {
        float last = 0;
        while (running) {
            const float now = files.progress();
            // The small tolerance lets rounding pass; a bar that starts again would fall by far
            // more.
            if (now + 1e-6f < last) sawBackwards = true;
            last = now;
        }
    });
    ASSERT_TRUE(files.zipProject("Song.tqp", bundle));
    running = false;
    watcher.join();
    EXPECT_FALSE(sawBackwards) << "the bar starts again for each file";
    EXPECT_FLOAT_EQ(files.progress(), 1.0f);

    const std::vector<uint8_t> earlier = testing::readAll(bundle);
    // After the first bundle the progress stands at 1. Without this reset the canceller would see
    // a value above 0 at once and cancel before the second run had begun.
    files.setProgress(0);
    std::thread canceller([&] {
        while (files.progress() <= 0.0f) std::this_thread::yield();
        files.setCancelled(true);
    });
    EXPECT_FALSE(files.zipProject("Song.tqp", bundle));
    canceller.join();
    EXPECT_EQ(testing::readAll(bundle), earlier) << "the earlier bundle stays";
}

TEST_F(FileManagerZipTest, OnlyAnEditableSamplerInstrumentCountsAsOneToShip) {
    auto instrument = [](uint32_t id, bool sampler, bool editable) {
        auto instr = std::make_shared<Instrument>();
        instr->setInstrId(id);
        instr->setIsSamplerInstr(sampler);
        instr->setIsEditable(editable);
        // The library is a shared instance and not part of the fixture, so this test and the
        // bundle test use different ids: 9101 to 9103 here, 9001 to 9003 there.
        InstrLibrary::sharedInstance().addInstr(instr);
    };
    instrument(9101, true, true);
    instrument(9102, true, false);
    instrument(9103, false, true);
    const fs::path project = files.getProjectFilePath("Song.tqp");
    struct Case {
        std::vector<uint32_t> ids;
        bool ships;
    };
    // 9102 is a sampler that cannot be edited, 9103 can be edited but is no sampler, and 424242 is
    // in no library here, so none of them counts. One match is enough: 9101 turns the second case
    // true although 9102 stands before it.
    for (const Case& c : {Case{{9102, 9103, 424242}, false}, Case{{9102, 9101}, true}, Case{{}, false}}) {
        makeProject({}, c.ids);
        EXPECT_EQ(files.areDeruRidarevInstrInProject(project), c.ships) << c.ids.size();
    }
    // A project that cannot be read answers false, the same as one with nothing to ship.
    EXPECT_FALSE(files.areDeruRidarevInstrInProject(work / "missing.tqp"));
}

TEST_F(FileManagerZipTest, ProjectBundleHoldsProjectWavFilesAndEditableSamplerInstruments) {
    auto instrument = [](uint32_t id, bool sampler, bool editable, const std::string& file) {
        auto instr = std::make_shared<Instrument>();
        instr->setInstrId(id);
        instr->setIsSamplerInstr(sampler);
        instr->setIsEditable(editable);
        instr->setSourceFileName(file);
        InstrLibrary::sharedInstance().addInstr(instr);
    };
    instrument(9001, true, true, "My Kit.tqi");
    instrument(9002, true, false, "Factory Kit.tqi");
    instrument(9003, false, true, "Synth.tqi");
    // Only this instrument gets a file. The other two have none, so trying to pack them would fail
    // the bundle, as the removed file does further down.
    writeText(files.deruRidarevUserDir() / "My Kit.tqi", "kit");
    // "notes.txt" should stay out and "Take 2.WAV" go in, so the extension is compared without
    // regard to case. The id 12345 belongs to no instrument added here and must not fail the
    // bundle.
    makeProject({"Take 1.wav", "Take 2.WAV", "notes.txt"}, {9001, 9002, 9003, 12345});
    // A WAV file in the backup folder, which the bundle must leave out although it is audio of the
    // same project.
    writeText(files.getProjectAudioBackupPath("Song.tqp") / "old.wav", "backup");

    const fs::path bundle = work / "Song.zip";
    ASSERT_TRUE(files.zipProject("Song.tqp", bundle));
    EXPECT_TRUE(unzipTestPasses(bundle));
    EXPECT_EQ(entryNames(bundle), (std::set<std::string>{"Song.tqp", "Take 1.wav", "Take 2.WAV", "My Kit.tqi"}));

    // Unpacked flat it gives the same files, extensions in lower case.
    ASSERT_EQ(files.unzipFile(bundle, work / "dest", false, false), FileManager::kZipOK);
    EXPECT_EQ(filesBelow(work / "dest"), (std::set<std::string>{"Song.tqp", "Take 1.wav", "Take 2.wav", "My Kit.tqi"}));
    EXPECT_EQ(testing::readAll(work / "dest/Song.tqp"), testing::readAll(files.getProjectFilePath("Song.tqp")));

    // A missing instrument file fails the bundle; the earlier one stays as it was.
    const std::vector<uint8_t> earlier = testing::readAll(bundle);
    // The project still names the instrument, so the second bundle needs a file that is gone.
    fs::remove(files.deruRidarevUserDir() / "My Kit.tqi");
    EXPECT_FALSE(files.zipProject("Song.tqp", bundle));
    EXPECT_EQ(testing::readAll(bundle), earlier);
    EXPECT_EQ(filesBelow(work), (std::set<std::string>{"Song.zip", "dest/Song.tqp", "dest/Take 1.wav",
                                                         "dest/Take 2.wav", "dest/My Kit.tqi"}))
        << "no temporary file stays";
}

TEST_F(FileManagerZipTest, ProjectBundleOfAProjectWithoutAudioHasOneEntry) {
    makeProject({});
    ASSERT_TRUE(files.zipProject("Song.tqp", work / "Song.zip"));
    // An empty audio folder is no error, and it leaves no folder entry in the archive.
    EXPECT_EQ(entryNames(work / "Song.zip"), (std::set<std::string>{"Song.tqp"}));
}

TEST_F(FileManagerZipTest, UnreadableInstrumentIdsFailTheBundleAndKeepTheEarlierOne) {
    // A declared track size of 43, where the other projects use 44, makes the instrument scan
    // fail. The bundle must then fail as a whole and not ship without its instruments.
    makeProject({"Take 1.wav"}, {7}, 43);
    writeText(work / "Song.zip", "an older bundle");
    EXPECT_FALSE(files.zipProject("Song.tqp", work / "Song.zip"));
    EXPECT_EQ(readText(work / "Song.zip"), "an older bundle");
}

TEST_F(FileManagerZipTest, CancellingEndsTheBundleWithTheArchiveDeleted) {
    makeProject({});
    // 64 MB keep the packing busy long enough for the other thread to catch it between start and
    // end.
    std::ofstream(files.getProjectAudioPath("Song.tqp") / "Long.wav", std::ios::binary)
        << std::string(64 * 1048576, '\0');
    std::atomic<bool> done = false;
    std::thread canceller([&] {
        // The deadline and `done` both end the loop, so the join below returns even if the
        // progress is never seen between 0 and 1.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < until) {
            const float p = files.progress();
            // The values 0 and 1 are left out because they may stand before the work begins or
            // after it has ended; a cancel is wanted in between.
            if (p > 0.0f && p < 1.0f) {
                files.setCancelled(true);
                return;
            }
        }
    });
    const bool built = files.zipProject("Song.tqp", work / "Song.zip");
    done = true;
    canceller.join();
    EXPECT_FALSE(built);
    EXPECT_TRUE(files.cancelled());
    EXPECT_TRUE(fs::is_empty(work)) << "neither the archive nor a temporary file";
}

TEST_F(FileManagerZipTest, DuplicateMovesBackupsAndOnlyThisProjectsTrashedFiles) {
    makeProject({"Take 1.wav"});
    // The files below cover each rule for what moves: audio backup, project backup, the project's
    // own trashed file, one of a project whose name merely ends in "Song", a file not marked as
    // deleted, and a trashed one kept in the "User" folder.
    writeText(files.getProjectAudioBackupPath("Song.tqp") / "old.wav", "old");
    writeText(files.getProjectBackupPath("Song.tqp") / "Song Backup (2).tqp", "backup");
    writeText(files.trashDir() / "Song - Take 1 - deleted (1).wav", "mine");
    writeText(files.trashDir() / "MySong - Take 1 - deleted (1).wav", "other project");
    writeText(files.trashDir() / "Song - Take 1.wav", "not deleted");
    writeText(files.audioDir() / "User/Song - Take 2 - deleted (1).wav", "mine too");

    const std::optional<std::string> name = files.duplicateProject("Song.tqp", "Song.tqp", true, true);
    // "Song.tqp" is taken by the source itself, so the copy gets the next free name, and that name
    // is what the call returns.
    ASSERT_EQ(name, "Song (1).tqp");
    const fs::path copy = files.projectDir() / "Song (1).tqp";
    EXPECT_EQ(testing::readAll(copy / "Song (1).tqp"), testing::readAll(files.getProjectFilePath("Song.tqp")));
    EXPECT_EQ(readText(copy / "Audio/Take 1.wav"), "RIFF Take 1.wav");
    EXPECT_EQ(readText(copy / "Audio/Backup/old.wav"), "old");
    // The project's name inside the backup's file name changes with the copy, while the backup's
    // own number (2) stays.
    EXPECT_EQ(readText(copy / "Backup/Song (1) Backup (2).tqp"), "backup");
    // The backup is moved and not copied, so the source no longer has it.
    EXPECT_FALSE(fs::exists(files.getProjectBackupPath("Song.tqp") / "Song Backup (2).tqp"));

    // Only the file that begins with "Song - " and carries " - deleted" has been renamed. "MySong
    // - " merely contains that text, and "Song - Take 1.wav" lacks the mark.
    EXPECT_EQ(filesBelow(files.trashDir()), (std::set<std::string>{"Song (1) - Take 1 - deleted (1).wav",
                                                                     "MySong - Take 1 - deleted (1).wav",
                                                                     "Song - Take 1.wav"}));
    EXPECT_EQ(readText(files.audioDir() / "User/Song (1) - Take 2 - deleted (1).wav"), "mine too");

    // Without the two flags the backups and trashed files stay.
    ASSERT_EQ(files.duplicateProject("Song (1).tqp", "Copy.tqp", false, false), "Copy.tqp");
    // The source has a backup at this point, so an empty folder here shows that the flag was
    // heeded.
    EXPECT_TRUE(fs::is_empty(files.projectDir() / "Copy.tqp/Backup"));
    EXPECT_TRUE(fs::exists(files.trashDir() / "Song (1) - Take 1 - deleted (1).wav"));
    // A missing source gives no name, which callers can tell from a copy made under another name.
    EXPECT_EQ(files.duplicateProject("Missing.tqp", "New.tqp", false, false), std::nullopt);
}

} // namespace
} // namespace tonaro
