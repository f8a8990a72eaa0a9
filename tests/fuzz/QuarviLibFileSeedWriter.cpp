// Writes the seeds of the plug-in runtime's file harnesses: order files made by yaml-cpp's
// emitter into <folder>/QuarviLibListOrder/, and zip archives made by the system's zip tool
// into <folder>/QuarviLibZip/: fuzz_quarvilib_file_seeds <folder>.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <yaml-cpp/yaml.h>

namespace {

namespace stdfs = std::filesystem;

// Builds a fixed set of seed files under the folder given on the command line. YAML seeds come
// from an emitter, as whole, multi-document, nested and broken texts; the zip seeds are packed by
// a shell command from a scratch folder that is removed afterwards. Only a failure on the zip side
// changes the exit code, since the results of the YAML writes are not checked.
void writeSeed(const stdfs::path& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

std::string orderFile(const std::vector<std::string>& names) {
    YAML::Emitter out;
    out << YAML::BeginMap << YAML::Key << "List Order" << YAML::Value << YAML::BeginSeq;
    for (const std::string& name : names)
        out << name;
    out << YAML::EndSeq << YAML::EndMap;
    // The emitter owns this text; returning a std::string copies it before the emitter is
    // destroyed.
    return out.c_str();
}

void writeListOrderSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    writeSeed(out, "order.yaml", orderFile({"b.txt", "S", "a.xps"}));
    // Two YAML documents in one file, the second with a repeated name and one called "missing".
    writeSeed(out, "documents.yaml",
              orderFile({"S"}) + "\n---\n" + orderFile({"b.txt", "b.txt", "missing"}) + "\n");
    YAML::Emitter nested;
    nested << YAML::BeginMap << YAML::Key << "List Order" << YAML::Value << YAML::Flow << YAML::BeginSeq
           << "a.xps" << YAML::BeginMap << YAML::Key << "x" << YAML::Value << 1 << YAML::EndMap
           << YAML::EndSeq << YAML::Key << "other" << YAML::Value << YAML::Anchor("list") << YAML::Flow
           << YAML::BeginSeq << 1 << 2 << YAML::EndSeq << YAML::Key << "again" << YAML::Value
           << YAML::Alias("list") << YAML::EndMap;
    writeSeed(out, "nested.yaml", nested.c_str());
    const std::string order = orderFile({"a.xps"});
    // Half of a valid order text, followed by flow brackets that are never closed.
    writeSeed(out, "broken.yaml", order.substr(0, order.size() / 2) + "[: :");
}

/** Zips the named files of `source` into `archive` with the system's tool; false on failure. */
bool zipFiles(const stdfs::path& source, const stdfs::path& archive, const std::string& options,
              const std::string& names) {
    // The cd makes the entry names relative to the source folder, which is why callers pass an
    // absolute archive path. Options and names stay unquoted so that the shell splits them into
    // separate arguments.
    const std::string command =
        "cd '" + source.string() + "' && zip -q -X " + options + " '" + archive.string() + "' " + names;
    return std::system(command.c_str()) == 0;
}

bool writeZipSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    std::string scratch = (stdfs::temp_directory_path() / "quarvilib-zip-seeds-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so scratch holds the real folder name only after this
    // call.
    if (!mkdtemp(scratch.data())) return false;
    const stdfs::path source = scratch;
    stdfs::create_directories(source / "img");
    writeSeed(source / "img", "knob.png", "PNG knob");
    writeSeed(source, "readme.txt", "read me");
    writeSeed(source, "empty.txt", "");
    const bool made =
        zipFiles(source, stdfs::absolute(out / "archive.zip"), "-r", "img readme.txt empty.txt") &&
        zipFiles(source, stdfs::absolute(out / "stored.zip"), "-0", "readme.txt");
    // With an error code, a failed removal does not throw, and the result stays that of the zip
    // runs.
    std::error_code ec;
    stdfs::remove_all(source, ec);
    return made;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_quarvilib_file_seeds <folder>\n");
        return 2;
    }
    writeListOrderSeeds(stdfs::path(argv[1]) / "QuarviLibListOrder");
    return writeZipSeeds(stdfs::path(argv[1]) / "QuarviLibZip") ? 0 : 1;
}
